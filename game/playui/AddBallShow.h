// The pop-up that announces balls added to the supply: "+" and the count,
// rising from the ball counter, then back to the pool.
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

class AddBallShow : public eng::Component {
public:
    // Set on the template.
    eng::Ref<eng::TextMesh> txtBall;     // the world-space text
    eng::Transform* tranMove = nullptr;  // the moving part carrying the text (a child of this object)

    void SetShowBalls(int nBalls);
    void MoveEnd();
};
