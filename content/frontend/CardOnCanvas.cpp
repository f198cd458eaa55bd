/*
 * Clamps a card's offset to the free space of its parent's rect, and leaves the card alone when
 * either of them lacks a RectTransform.
 */
#include "content/frontend/CardOnCanvas.h"

#include <algorithm>

using namespace eng;

namespace content::frontend {

void CardOnCanvas::Fit() {
    auto* card = GetComponent<RectTransform>();
    auto* parent = transform()->parent() ? transform()->parent()->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!card || !parent) return;
    const Rect room = parent->rect();
    const auto fit = [&](float want, float size, float extent) {
        // With extent 700, size 600 and margin 8 the slack is 42, so a wanted -140 becomes -42; a
        // card larger than the room gets 0 and stays centred.
        const float slack = std::max(0.0f, (extent - size) * 0.5f - margin);
        return std::clamp(want, -slack, slack);
    };
    card->anchoredPosition = {fit(offset.x, card->sizeDelta.x, room.width),
                              fit(offset.y, card->sizeDelta.y, room.height)};
}

}  // namespace content::frontend
