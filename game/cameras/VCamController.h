// Feeds the camera rig's target group with what the view is about: the rim in
// play (member 0), the shoot-position marker (1) and the current ball (2).
#pragma once

#include <array>

#include "engine/scene/Scene.h"

namespace eng {
class CameraRig;
}

class VCamController : public eng::Component {
public:
    static inline thread_local eng::Ref<VCamController> instance;

    struct Member {
        eng::Ref<eng::GameObject> target;
        float weight = 0;
        float radius = 0;
    };

    eng::Ref<eng::CameraRig> TargetGroup;  // set in the scene
    std::array<Member, 3> target;          // allocated empty at creation

    void Awake() override;
    void SetFixedTarget(eng::Transform* tranTargetRing, eng::Transform* tranTargetShootPos);
    void SetMoveTarget(eng::Transform* tranTargetShootPos, eng::Transform* tranTargetBall);
    void SetRingTarget(eng::Transform* tranTargetRing);

private:
    void HandToGroup();
};
