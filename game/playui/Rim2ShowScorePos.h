// Where rim 2's score pop-ups are placed.
#pragma once

#include "engine/scene/Scene.h"

class Rim2ShowScorePos : public eng::Component {
public:
    static inline thread_local eng::Ref<Rim2ShowScorePos> Instance;

    // Set in the scene: the anchor point (same scene, never destroyed).
    eng::Transform* tranRim2ShowScorePos = nullptr;

    void Awake() override;
};
