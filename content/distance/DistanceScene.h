// The Distance scene "Distance": the court with one hoop, its net and the
// volumes the ball reads, the thrower and its ladder of shooting positions,
// the board with the metre count and the advert light, the advert offer,
// the play panel with the leave-game dialog, the end panel, the pool of
// balls, effects, pop-ups and sounds, and the camera rig.
#pragma once

#include "content/distance/DistanceTuning.h"
#include "engine/scene/Scene.h"

namespace content::distance {

void BuildDistanceScene(eng::World& world);

// What a tool outside the game needs to aim: the shooting position and the
// rim's mouth (the pass-1 volume's centre, world units). Read from the loaded
// scene; invalid when it has no Distance thrower.
struct CourtState {
    bool valid = false;
    eng::Vector3 vecCreateBallPos{0};
    bool active = false;
    eng::Vector3 mouth{0};
    eng::Vector3 boardFace{0};  // centre of the board's face toward the shooter
};
CourtState DescribeCourt(eng::World& world);

}  // namespace content::distance
