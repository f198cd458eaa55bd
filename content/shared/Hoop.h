// One hoop as every court builds it: an orange torus ring with its mesh
// collider ("ring"), a cloth net pinned under it, the backboard (a parent
// tagged like "RimBoard1" over the solid "board" collider and its face), the
// board's light sprite, the holder arms ("holder") and the pole ("pole").
// Everything hangs under one root at the ring's centre, so that moving or
// hiding the root moves or hides the whole hoop, colliders included.
//
// The hoop faces +x: shots come from larger x, the board stands behind the
// ring at smaller x. Units: world units, degrees.
#pragma once

#include <string>

#include "engine/cloth/Cloth.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace content {

struct HoopDef {
    std::string name = "Rim1";           // the root's name
    std::string boardTag = "RimBoard1";  // tag of the board's parent (which board the ball touched)
    eng::Vector3 centre{0};              // ring centre, world units
    float ringRadius = 1.1f;             // tube centre line
    float ringTube = 0.1f;
    float boardFaceGap = 0.8f;  // ring centre line to the board face, beyond ringRadius
    float boardThickness = 0.3f;
    float boardHeight = 3.0f;
    float boardWidth = 4.2f;      // along z
    float boardBelowRing = 0.5f;  // how far the board reaches below the ring
    float netHeight = 1.75f;
    float netBottomRadius = 0.68f;
    float poleZ = 2.4f;   // the pole stands behind the play plane
    float poleDrop = 40;  // the pole reaches this far below the ring (into the floor)
    float ringBounciness = 0.5f;
    float boardBounciness = 0.55f;
    float boardVisualYaw = -70;  // the face is turned toward the camera, so it reads as a board
};

struct Hoop {
    eng::GameObject* root = nullptr;
    eng::GameObject* ring = nullptr;
    eng::Cloth* net = nullptr;
    eng::GameObject* board = nullptr;  // the parent tagged boardTag
    eng::GameObject* boardCollider = nullptr;
    eng::SpriteRenderer* light = nullptr;  // the board's light
    eng::Vector3 boardFaceLocal{0};        // centre of the face toward +x, relative to the root
};

Hoop BuildHoop(eng::World& world, const HoopDef& def, eng::Transform* parent = nullptr);

}  // namespace content
