// Where rim 3's score pop-ups are placed.
#pragma once

#include "engine/scene/Scene.h"

class Rim3ShowScorePos : public eng::Component {
public:
    static inline thread_local eng::Ref<Rim3ShowScorePos> Instance;

    // Set in the scene: the anchor point (same scene, never destroyed).
    eng::Transform* tranRim3ShowScorePos = nullptr;

    void Awake() override;
};
