// Keeps the menu's column of modes clear of the title, the best lines and
// the bottom row of round buttons on canvases smaller than the 1280x720
// the menu is laid out for (a wide screen with the larger text shows only
// 1024x576 of it): the column narrows to clear what sits on the left, then
// moves up, then its buttons grow lower, as far as needed and no further.
#pragma once

#include <vector>

#include "engine/ui/UI.h"

namespace content::frontend {

class MenuColumnFit final : public eng::Component {
public:
    eng::Ref<eng::Canvas> canvas;
    std::vector<eng::Ref<eng::RectTransform>> left;       // anchored top left: the column stays right of them
    std::vector<eng::Ref<eng::RectTransform>> modes;      // the column, top to bottom (anchored right, centred)
    eng::Ref<eng::RectTransform> under;                   // under the last mode, as wide (hidden: no room kept)
    std::vector<eng::Ref<eng::RectTransform>> bottomRow;  // anchored bottom: the column stays above them

    static constexpr float kGap = 24;        // to what sits left, and to the canvas's top
    static constexpr float kMinWidth = 280;  // the longest mode name at its size still fits
    static constexpr float kMinHeight = 72;

    // In Update and before the menu's court view reads the column (add it first).
    void Update() override { Fit(); }
    void Fit();

private:
    bool captured_ = false;
    std::vector<eng::Vector2> modeAt_;  // as laid out: positions and size
    eng::Vector2 modeSize_{0};
    float step_ = 0;      // from one mode's centre to the next
    float underGap_ = 0;  // from the last mode's bottom to the top of `under`
};

}  // namespace content::frontend
