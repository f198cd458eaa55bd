// A ghost of a preview line that fades out where the line was, so that a
// throw cancelled at the screen edge visibly goes away rather than
// vanishing as if nothing had happened.
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class LineFade : public eng::Component {
public:
    static constexpr float kSeconds = 0.35f;  // fade length, game time

    // Takes the look and points of `from` (as drawn) and starts fading.
    void Play(const eng::LineRenderer& from);
    void Update() override;

private:
    eng::Color start0_{1}, end0_{1};
    float left_ = 0;
};
