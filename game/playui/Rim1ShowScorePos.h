// Where rim 1's score pop-ups are placed.
// Also the first camera target at the start of a run in both play scenes.
#pragma once

#include "engine/scene/Scene.h"

class Rim1ShowScorePos : public eng::Component {
public:
    static inline thread_local eng::Ref<Rim1ShowScorePos> Instance;

    // Set in the scene: the anchor point (same scene, never destroyed).
    eng::Transform* tranRim1ShowScorePos = nullptr;

    void Awake() override;
};
