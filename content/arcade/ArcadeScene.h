// The Arcade scene "PlayArcade": the court with three hoops, the volumes the
// ball reads, the thrower, the progress board, the HUD and the panels, the
// pool of balls, effects, pop-ups and sounds, and the camera rig.
#pragma once

#include <array>

#include "content/arcade/ArcadeTuning.h"
#include "engine/scene/Scene.h"

namespace content::arcade {

void BuildPlayArcadeScene(eng::World& world);

// What a tool outside the game needs to aim: the shooting position and, per
// rim, whether it is in play and where its mouth is (the pass-1 volume's
// centre, world units). Read from the loaded scene; empty when it has no
// thrower.
struct CourtState {
    bool valid = false;
    eng::Vector3 vecCreateBallPos{0};
    struct Rim {
        int index = 0;  // 0, 1, 2 for rims 1, 2, 3
        bool active = false;
        eng::Vector3 mouth{0};
        eng::Vector3 boardFace{0};  // centre of the board's face toward the shooter
    };
    std::array<Rim, 3> rims;
};
CourtState DescribeCourt(eng::World& world);

}  // namespace content::arcade
