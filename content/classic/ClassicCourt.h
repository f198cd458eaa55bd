// The parts every classic scene builds alike: the arena, the basket (board,
// pole, the rim "ring" with its net and the two volumes "trigger1" and
// "trigger2"), the side-view camera, the sound bank's controller and the
// templates of the ball and of a trajectory dot.
//
// Units: world units, seconds, degrees where named.
#pragma once

#include "engine/cloth/Cloth.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace content::classic {

struct Basket {
    eng::GameObject* root = nullptr;  // on the floor; the rim hangs at (1.2, 9.51) from it
    eng::GameObject* ring = nullptr;  // named and tagged "ring"; the ring bonus moves and scales it
    eng::Cloth* net = nullptr;
    eng::GameObject* trigger1 = nullptr;
    eng::GameObject* trigger2 = nullptr;
};

// The floor ("floor"), the arena wall behind and the court paint in front of
// a basket whose rim is at rimX.
void BuildClassicArena(eng::World& world, float rimX);

// The basket facing +x (shots come from larger x) with its root at `root`.
Basket BuildBasket(eng::World& world, eng::Vector3 root);

// The orthographic side camera ("Main Camera", tagged "MainCamera") whose
// view is centred on (x, centreY) of the play plane, with the audio listener.
eng::Camera* BuildClassicCamera(eng::World& world, float x, float centreY, float size);

// The scene's SoundController with the shared clip bank, on its own object.
void AddSoundController(eng::World& world);

// Templates: a classic ball (Ball, body, sphere, audio source, trail) and a dot.
eng::GameObject* MakeClassicBall(eng::World& world);
eng::GameObject* MakeTrajectoryDot(eng::World& world);

}  // namespace content::classic
