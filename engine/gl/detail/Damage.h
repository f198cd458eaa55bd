// Rectangles of the window to repaint from the still picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng::gl_detail {

// Window pixels, x0,y0 inclusive, x1,y1 exclusive (GL's bottom-left origin).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    PixelRect Union(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool Contains(const PixelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    bool operator==(const PixelRect&) const = default;
};

// Merges rectangles into at most maxCount that cover them all. Each copy
// costs a software rasteriser a fixed set-up far larger than a few
// thousand extra pixels, so pairs are merged cheapest first (the fewest
// pixels added) while that adds no more than `slack` pixels, and further
// until no more than maxCount remain.
inline void MergeRects(std::vector<PixelRect>& rects, size_t maxCount, int64_t slack = 4096) {
    std::erase_if(rects, [](const PixelRect& r) { return r.Empty(); });
    maxCount = std::max<size_t>(maxCount, 1);
    while (rects.size() > 1) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t added = rects[i].Union(rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (added < best) best = added, bi = i, bj = j;
            }
        if (best > slack && rects.size() <= maxCount) break;
        rects[bi] = rects[bi].Union(rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

}  // namespace eng::gl_detail
