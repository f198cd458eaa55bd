// Keeps its canvas at the player's text size (the larger-text setting), so a
// change on the settings panel shows in the next frame on every screen.
#pragma once

#include "engine/ui/UI.h"

class TextScaleFollower : public eng::Component {
public:
    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};
