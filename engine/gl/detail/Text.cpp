/*
 * Turns a string into glyph quads in two passes: Layout decodes it to code points and cuts those
 * into lines, held as index ranges with widths; Emit then places the block in its box and walks
 * each line with a pen. Both work on the member vectors, so each Layout call replaces the last
 * result. Emit runs Layout itself with the atlas it draws from, while a caller that only measures
 * can use Layout alone.
 */
#include "engine/gl/detail/Text.h"

#include <algorithm>
#include <cstdint>

namespace eng::gl_detail {

void TextLayout::Layout(GlyphAtlas& a, const std::string& text, float wrapWidth) {
    cps_.clear();
    lines_.clear();
    for (size_t i = 0; i < text.size();) cps_.push_back(NextCodepoint(text, i));
    size_t lineStart = 0;
    float width = 0, widthAtBreak = 0;
    size_t lastBreak = SIZE_MAX;
    for (size_t i = 0; i <= cps_.size(); ++i) {
        // The extra pass at i == size closes the last line, so even empty text yields one line and
        // lines().size() - 1 cannot wrap around.
        if (i == cps_.size() || cps_[i] == '\n') {
            lines_.push_back({lineStart, i, width});
            lineStart = i + 1, width = 0, lastBreak = SIZE_MAX;
            continue;
        }
        const float adv = static_cast<float>(a.Advance(cps_[i])) +
                          (i > lineStart ? static_cast<float>(a.Kerning(cps_[i - 1], cps_[i])) : 0.0f);
        if (cps_[i] == ' ') lastBreak = i, widthAtBreak = width;
        // With advances of 10, no kerning and a wrap width of 50, "abc def" overflows at e: the
        // first line ends before the space at width 30, and d moves down. A word with no space
        // before it on its line runs past the width.
        if (wrapWidth > 0 && width + adv > wrapWidth && lastBreak != SIZE_MAX && cps_[i] != ' ') {
            lines_.push_back({lineStart, lastBreak, widthAtBreak});
            lineStart = lastBreak + 1;
            // Re-measure what moved to the new line.
            width = 0;
            for (size_t k = lineStart; k < i; ++k)
                width += static_cast<float>(a.Advance(cps_[k])) +
                         (k > lineStart ? static_cast<float>(a.Kerning(cps_[k - 1], cps_[k])) : 0.0f);
            lastBreak = SIZE_MAX;
        }
        width += adv;
    }
}

void TextLayout::Emit(Batch& batch, GlyphAtlas& a, const std::string& text, const TextBox& tb, const Matrix4& toOut,
                      Color color, Vector2 offset) {
    Layout(a, text, tb.wrapWidth);
    if (lines_.empty()) return;
    float blockW = 0;
    for (const auto& l : lines_) blockW = std::max(blockW, l.width);
    const float skip = static_cast<float>(a.lineSkip()) * tb.lineSpacing;
    const float blockH = skip * static_cast<float>(lines_.size() - 1) + static_cast<float>(a.height());
    // Top of the first line, y up: a block 40 high in a box at y 0 of height 100 starts at 100, 70
    // or 40 for anchorV 1, 0.5 or 0.
    const float top = tb.box.y + blockH + (tb.box.height - blockH) * tb.anchorV + offset.y;
    const float left = tb.box.x + (tb.box.width - blockW) * tb.anchorH + offset.x;
    const uint32_t c = PackColor(color);
    const float o = static_cast<float>(a.outline());
    for (size_t li = 0; li < lines_.size(); ++li) {
        const auto& L = lines_[li];
        float pen = left + (blockW - L.width) * tb.alignH;
        const float cellTop = top - skip * static_cast<float>(li);
        for (size_t i = L.begin; i < L.end; ++i) {
            if (i > L.begin) pen += static_cast<float>(a.Kerning(cps_[i - 1], cps_[i]));
            const Glyph& g = a.Get(cps_[i]);
            // A glyph without a page draws nothing but still advances the pen.
            if (g.page >= 0) {
                batch.SetState(a.pageTexture(g.page), Sampling::Clamp, Blend::Alpha);
                const float x0 = pen - o, x1 = x0 + static_cast<float>(g.w);
                const float y1 = cellTop + o, y0 = y1 - static_cast<float>(g.h);
                const Vector3 p[4] = {Vector3(toOut * Vector4(x0, y0, 0, 1)), Vector3(toOut * Vector4(x1, y0, 0, 1)),
                                      Vector3(toOut * Vector4(x1, y1, 0, 1)), Vector3(toOut * Vector4(x0, y1, 0, 1))};
                const float inv = 1.0f / static_cast<float>(a.pageSize(g.page));
                const float u0 = g.x * inv, u1 = (g.x + g.w) * inv, vt = g.y * inv, vb = (g.y + g.h) * inv;
                const Vector2 uv[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
                batch.Quad(p, uv, c);
            }
            pen += static_cast<float>(g.advance);
        }
    }
}

}  // namespace eng::gl_detail
