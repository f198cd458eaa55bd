// The balls-left counter of the Arcade scene: "x" and the count.
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class ShowLeftBallNum : public eng::Component {
public:
    static inline thread_local eng::Ref<ShowLeftBallNum> Instance;

    // Set in the scene: where added-balls pop-ups are placed (same scene).
    eng::Transform* tranShowAddBallPos = nullptr;
    // This object's own world-space text, taken at creation.
    eng::Ref<eng::TextMesh> txt3dBallNum;

    void Awake() override;
    // Shows what it is given, without clamping.
    void ShowBalls(int nBalls);
};
