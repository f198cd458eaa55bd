// Circles an object around a target about the world's vertical axis while
// keeping it turned towards the target (a slowly orbiting view).
#pragma once

#include "engine/scene/Scene.h"

class RotateAndLook : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;
    float speed = 10;  // degrees per second

    void Update() override;

    // The rotation whose forward (+z) points along `forward`, keeping world
    // up as up (as far as it can: a vertical forward keeps the x axis).
    static eng::Quaternion LookRotation(eng::Vector3 forward);
    // Turns t so that its forward points at a world point; nothing when it is there.
    static void LookAt(eng::Transform* t, eng::Vector3 worldPoint);
};
