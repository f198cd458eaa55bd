// The run-total counter of the Arcade scene.
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class ShowGameScore : public eng::Component {
public:
    static inline thread_local eng::Ref<ShowGameScore> Instance;

    // This object's own world-space text, taken at creation.
    eng::Ref<eng::TextMesh> txt3dScore;

    void Awake() override;
    // Redraws GamePlayDatas::lScore.
    void ShowScore();
};
