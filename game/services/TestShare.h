// A test button that posts one of the two bests directly, leaving the
// pending flags as they are.
#pragma once

#include "engine/scene/Scene.h"

class TestShare : public eng::Component {
public:
    // Set in the scene: true posts the metres, false the score.
    bool bIsScreen = false;

    // Bound to the button by the scene.
    void OnClick();
};
