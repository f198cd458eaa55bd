// The advert offer's visual next to a waiting ball: shown and bobbing while
// the offer stands.
#pragma once

#include "engine/scene/Scene.h"

class ShowADS : public eng::Component {
public:
    static inline thread_local eng::Ref<ShowADS> instance;

    // Set in the scene.
    eng::Ref<eng::GameObject> objCanADSShowParent;  // the offer's visual group
    eng::Transform* tranMoveShow = nullptr;         // the bobbing part (inside the group)

    static constexpr float kBobY = -1.2f;  // local y of the bob's far end, world units
    static constexpr float kBobSeconds = 0.5f;

    void Awake() override;
    void ShowADSClick();
    void CloseADSClick();

private:
    eng::Vector3 vecStartPos{0, -1, 0};  // the bobbing part's local start position
};
