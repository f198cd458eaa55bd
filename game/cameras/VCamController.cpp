/*
 * Keeps three target slots and hands them to the camera rig's group as one list. Each setter
 * writes its own slots and then calls HandToGroup, so a slot it doesn't write keeps its last
 * target. Awake empties the slots, so targets have to be set after it.
 */
#include "game/cameras/VCamController.h"

#include "engine/camerarig/CameraRig.h"

using namespace eng;

void VCamController::Awake() {
    instance = this;
    target = {};
}

void VCamController::SetFixedTarget(Transform* tranTargetRing, Transform* tranTargetShootPos) {
    target[0].target = tranTargetRing ? tranTargetRing->gameObject() : nullptr;
    target[1].target = tranTargetShootPos ? tranTargetShootPos->gameObject() : nullptr;
    // The shoot position fills the ball's slot as well, so the previous ball drops out until
    // SetMoveTarget names a new one.
    target[2].target = tranTargetShootPos ? tranTargetShootPos->gameObject() : nullptr;
    HandToGroup();
}

void VCamController::SetMoveTarget(Transform* tranTargetShootPos, Transform* tranTargetBall) {
    target[1].target = tranTargetShootPos ? tranTargetShootPos->gameObject() : nullptr;
    target[2].target = tranTargetBall ? tranTargetBall->gameObject() : nullptr;
    HandToGroup();
}

void VCamController::SetRingTarget(Transform* tranTargetRing) {
    target[0].target = tranTargetRing ? tranTargetRing->gameObject() : nullptr;
    HandToGroup();
}

void VCamController::HandToGroup() {
    if (!TargetGroup) return;
    std::vector<TargetGroupMember> members;
    members.reserve(target.size());
    // Slots without a target are copied too, which keeps the list at three entries in slot order.
    for (const Member& m : target) {
        TargetGroupMember g;
        g.target = m.target;
        g.weight = m.weight;
        g.radius = m.radius;
        members.push_back(g);
    }
    TargetGroup->SetTargets(std::move(members));
}
