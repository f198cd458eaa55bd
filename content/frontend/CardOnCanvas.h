// Keeps a centred card whole on its canvas: its offset from the centre (as
// laid out) gives way, just as far as needed, where the canvas is too small
// for it there (a low canvas with the larger text).
#pragma once

#include "engine/ui/UI.h"

namespace content::frontend {

class CardOnCanvas final : public eng::Component {
public:
    eng::Vector2 offset{0};  // the card's place with room to spare
    float margin = 8;        // reference units kept free to the canvas's edges

    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
};

}  // namespace content::frontend
