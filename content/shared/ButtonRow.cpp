/*
 * Measures the row and places its active children around the centre, again on each Update, so a
 * child switched on or off is picked up.
 */
#include "content/shared/ButtonRow.h"

#include <algorithm>
#include <vector>

using namespace eng;

namespace content::frontend {

void ButtonRow::Arrange() {
    auto* row = GetComponent<RectTransform>();
    if (!row) return;
    std::vector<RectTransform*> shown;
    for (Transform* child : transform()->children())
        if (child->gameObject()->activeSelf())
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) shown.push_back(rt);
    // With nothing shown, n would be 0 and the width below would divide by it.
    if (shown.empty()) return;
    const float n = static_cast<float>(shown.size());
    // Two children in a row 600 wide could take (600 - 16) / 2 = 292, are capped at 270, and sit
    // at x -143 and 143.
    const float width = std::min(maxWidth, (row->rect().width - gap * (n - 1)) / n);
    float x = -(width * n + gap * (n - 1)) * 0.5f + width * 0.5f;
    for (RectTransform* rt : shown) {
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {x, 0};
        rt->sizeDelta = {width, row->rect().height};
        x += width + gap;
    }
}

}  // namespace content::frontend
