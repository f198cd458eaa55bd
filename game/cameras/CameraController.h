// Zooms and pans the play camera with tweens so that two points fit on screen.
// The camera's parent object carries its position; the parent is what moves.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class Camera;
}

class CameraController : public eng::Component {
public:
    static inline thread_local eng::Ref<CameraController> _instance;

    eng::Ref<eng::Camera> thisCamera;
    eng::Vector3 vecTemp{0};

    void Awake() override;
    void ReSetCamera(eng::Vector3 vecLeft, eng::Vector3 vecRight);
    void MoveCameraYToZero();
};
