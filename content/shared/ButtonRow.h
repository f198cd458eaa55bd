// Lays its shown children out side by side across its width, centred, each
// as wide as the row allows up to maxWidth, so that a button that comes and
// goes (the end panel's "Watch best run") takes its place in the row instead
// of lying over its neighbours.
#pragma once

#include "engine/ui/UI.h"

namespace content::frontend {

class ButtonRow final : public eng::Component {
public:
    float gap = 16;        // reference units between two children
    float maxWidth = 270;  // of one child

    void OnEnable() override { Arrange(); }
    void Update() override { Arrange(); }
    void Arrange();
};

}  // namespace content::frontend
