/*
 * Recomputes the size and position of the menu's mode buttons each frame from the canvas size and
 * the widgets around them. The first pass with all modes present stores the layout as built, and
 * later passes start from that stored copy, so the changes never add up and a canvas that grows
 * back restores the original size.
 */
#include "content/frontend/MenuColumnFit.h"

#include <algorithm>

using namespace eng;

namespace content::frontend {

void MenuColumnFit::Fit() {
    if (!canvas || modes.empty()) return;
    for (const auto& m : modes)
        if (!m) return;
    if (!captured_) {
        captured_ = true;
        for (const auto& m : modes) modeAt_.push_back(m->anchoredPosition);
        modeSize_ = modes.front()->sizeDelta;
        step_ = modes.size() > 1 ? modeAt_[0].y - modeAt_[1].y : modeSize_.y;
        if (under) underGap_ = (modeAt_.back().y - modeSize_.y * 0.5f) - under->anchoredPosition.y;
    }
    const Vector2 extent = canvas->size();
    const float rightMargin = -modeAt_.front().x;

    float leftEdge = 0;
    for (const auto& r : left)
        if (r) leftEdge = std::max(leftEdge, r->anchoredPosition.x + r->sizeDelta.x * (1 - r->pivot.x));
    const float width = std::clamp(extent.x - leftEdge - kGap - rightMargin, kMinWidth, modeSize_.x);

    // Heights from the canvas's bottom.
    float floor = 0;
    for (const auto& r : bottomRow)
        if (r && r->gameObject()->activeSelf())
            floor = std::max(floor, r->anchoredPosition.y + r->sizeDelta.y * (1 - r->pivot.y));
    floor += kGap / 3;
    const float ceiling = extent.y - kGap;
    const float n = static_cast<float>(modes.size());
    const bool underShown = under && under->gameObject()->activeSelf();
    const float spacing = step_ - modeSize_.y;
    const float below = underShown ? underGap_ + under->sizeDelta.y : 0;
    const auto columnHeight = [&](float h) { return n * h + (n - 1) * spacing + below; };

    float h = modeSize_.y;
    float top = extent.y * 0.5f + modeAt_.front().y + h * 0.5f;
    // At 1280x720 with the classic bests shown, the column is 444 tall from 614 and would end at
    // 170, under the floor of 182, so its top rises to 626.
    if (top - columnHeight(h) < floor) top = std::min(ceiling, floor + columnHeight(h));
    if (top - columnHeight(h) < floor) {
        // At 1024x576 even the ceiling of 552 leaves 370 for a column of 444, so each button
        // shrinks to (370 - 132) / 3, about 79.
        h = std::max(kMinHeight, (ceiling - floor - columnHeight(0)) / n);
        top = ceiling;
    }
    for (size_t i = 0; i < modes.size(); ++i) {
        modes[i]->sizeDelta = {width, h};
        modes[i]->anchoredPosition = {modeAt_[i].x,
                                      top - h * 0.5f - static_cast<float>(i) * (h + spacing) - extent.y * 0.5f};
    }
    if (under) {
        under->sizeDelta.x = width;
        under->anchoredPosition.y = modes.back()->anchoredPosition.y - h * 0.5f - underGap_;
    }
}

}  // namespace content::frontend
