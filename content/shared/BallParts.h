// The parts of a thrown ball that every mode's ball template shares: the
// leather sphere, its rigid body and sphere collider, the audio source its
// impacts play on, the short fading trail, and two particle groups carried
// by the ball (flames of the fire ball, the soft blue glow of the advert
// ball), both hidden until a ball becomes one of those.
//
// Units: world units, kilograms, seconds.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace content {

struct BallPartsDef {
    std::string name = "Ball";
    float radius = 0.5f;
    float mass = 1;
    float bounciness = 0.62f;
    float friction = 0.5f;
    eng::MaterialPtr material;  // the body's shared material (each ball makes its own copy)
};

struct BallParts {
    eng::GameObject* root = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::SphereCollider* sphere = nullptr;
    eng::AudioSource* audio = nullptr;
    eng::TrailRenderer* trail = nullptr;
    eng::GameObject* fireParent = nullptr;
    std::vector<eng::ParticleSystem*> firePs;
    eng::GameObject* advertParent = nullptr;
    std::vector<eng::ParticleSystem*> advertPs;
};

// Builds the ball on the "Ball" layer, kinematic (it waits at the shooting
// position until the launch clears that), with rolling friction so that it
// comes to rest.
BallParts BuildBallParts(eng::World& world, const BallPartsDef& def);

}  // namespace content
