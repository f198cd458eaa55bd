// Text layout over a glyph atlas: lines broken at spaces to a wrap width,
// kerned, then emitted as glyph quads into the batch.
#pragma once

#include <string>
#include <vector>

#include "engine/gl/detail/Batch.h"
#include "engine/gl/detail/Fonts.h"
#include "engine/render/Render.h"

namespace eng::gl_detail {

// Text layout input: a box in the output space's pixel units and where the
// text sits in it (h, v: 0 left/bottom .. 1 right/top), plus how lines align
// inside the text block.
struct TextBox {
    Rect box;
    float anchorH = 0.5f, anchorV = 0.5f;
    float alignH = 0.5f;
    float lineSpacing = 1;
    float wrapWidth = 0;  // pixels; 0: no wrapping
};

// Anchors of both anchor enums, which list UpperLeft .. LowerRight row by row.
inline void AnchorOf(int index, float& h, float& v) {
    h = static_cast<float>(index % 3) * 0.5f;
    v = 1.0f - static_cast<float>(index / 3) * 0.5f;
}

class TextLayout {
public:
    struct Line {
        size_t begin, end;  // code point indices into cps
        float width;        // pixels
    };
    // Lays out text with an atlas into lines(); widths in pixels.
    void Layout(GlyphAtlas& a, const std::string& text, float wrapWidth);
    const std::vector<Line>& lines() const { return lines_; }

    // Emits glyph quads. Pixel space (x right, y up) maps through `toOut` to
    // the batch's space; `scale` is output units per pixel already folded in
    // toOut (for world text) or 1 (screen).
    void Emit(Batch& batch, GlyphAtlas& a, const std::string& text, const TextBox& tb, const Matrix4& toOut,
              Color color, Vector2 offset = Vector2(0));

private:
    std::vector<uint32_t> cps_;
    std::vector<Line> lines_;
};

}  // namespace eng::gl_detail
