// Makes a set of rim colliders follow a moving rim: after every frame's
// work it copies the rim's local rotation, then its local position.
#pragma once

#include "engine/scene/Scene.h"

class RingColliders : public eng::Component {
public:
    // Set in the scene: the rim whose local pose this object copies (same scene).
    eng::Transform* tranFllowRin = nullptr;

    void LateUpdate() override;
};
