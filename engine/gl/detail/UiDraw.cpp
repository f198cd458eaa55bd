// The screen-space UI: images and labels, drawn at once or recorded as
// items of the still picture.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng::gl_detail {

// Appends one image to the batch in window pixels, as a fan, one quad or nine. It sets the batch's
// state but neither begins nor flushes it, which lets DrawUi and RecordUi share it.
void RendererImpl::DrawImage(Image* img) {
    RectTransform* rt = img->rectTransform();
    if (!rt) return;
    const Color color = img->drawColor();
    if (color.a <= 0.002f) return;
    const uint32_t c = PackColor(color);
    const Sprite* s = img->sprite.get();
    batch.SetState(s ? res.Texture(s->image) : res.whiteTex, Sampling::Clamp, Blend::Alpha);
    const Image::Quad q = img->GetDrawQuad();
    if (img->type == ImageType::Filled && img->fillMethod == FillMethod::Radial360) {
        const std::vector<Vector2> poly = img->RadialFillPolygon();
        if (poly.size() < 3) return;
        // The base is taken before the vertices go in, as indices count from the batch's start.
        // Each point is a fraction of the rectangle and doubles as its texture coordinate.
        const uint32_t base = batch.Reserve(poly.size());
        for (const Vector2& p : poly)
            batch.verts.push_back(
                {Vector3(q.screen.x + p.x * q.screen.width, q.screen.y + p.y * q.screen.height, 0), p, c});
        // A fan around the first point: five points give 0-1-2, 0-2-3 and 0-3-4.
        for (uint32_t i = 1; i + 1 < poly.size(); ++i)
            batch.indices.insert(batch.indices.end(), {base, base + i, base + i + 1});
        return;
    }
    float xs[4], ys[4], us[4], vs[4];
    // Grid lines per axis: 2 make one quad, 4 (a sliced sprite) make nine.
    int n = 2;
    xs[0] = q.screen.x, xs[1] = q.screen.xMax(), ys[0] = q.screen.y, ys[1] = q.screen.yMax();
    us[0] = q.uv.x, us[1] = q.uv.xMax(), vs[0] = q.uv.y, vs[1] = q.uv.yMax();
    if (img->type == ImageType::Sliced && s && s->sliced() && s->image) {
        const Vector4 b = img->SlicedBorderPixels();
        const float iw = static_cast<float>(s->image->width), ih = static_cast<float>(s->image->height);
        n = 4;
        const Rect r = q.screen;
        const float xv[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()},
                    yv[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
        // Borders in texels become fractions of the picture: a left border of 16 in a width of 64
        // ends at 0.25. The corners keep the size SlicedBorderPixels gives while the middle takes
        // up the rest.
        const float uv_[4] = {0, s->border.x / iw, 1 - s->border.z / iw, 1};
        const float vv[4] = {0, s->border.y / ih, 1 - s->border.w / ih, 1};
        std::copy(xv, xv + 4, xs), std::copy(yv, yv + 4, ys), std::copy(uv_, uv_ + 4, us), std::copy(vv, vv + 4, vs);
    }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const Vector3 p[4] = {
                {xs[i], ys[j], 0}, {xs[i + 1], ys[j], 0}, {xs[i + 1], ys[j + 1], 0}, {xs[i], ys[j + 1], 0}};
            const Vector2 t[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
            batch.Quad(p, t, c);
        }
}

void RendererImpl::DrawLabel(Label* lb) {
    RectTransform* rt = lb->rectTransform();
    if (!rt || lb->text.empty()) return;
    const Color color = lb->drawColor();
    if (color.a <= 0.002f) return;
    const Rect r = rt->GetScreenRect();
    const Vector2 scale = rt->ScreenScale();
    const float unit = 0.5f * (scale.x + scale.y);  // screen pixels per reference unit
    int px = std::max(4, static_cast<int>(std::lround(lb->PixelFontSize())));
    TextBox tb;
    tb.box = r;
    AnchorOf(static_cast<int>(lb->alignment), tb.anchorH, tb.anchorV);
    tb.alignH = tb.anchorH;
    tb.lineSpacing = lb->lineSpacing;
    // Layout takes 0 as no wrapping, so a wrapped label in a box of no width is not wrapped
    // either.
    tb.wrapWidth = lb->wrap ? r.width : 0;
    GlyphAtlas* fill = fonts.Atlas(lb->bold, px, 0);
    if (!fill) return;
    if (lb->bestFit) {
        const int minPx = std::max(4, static_cast<int>(std::lround(lb->minFontSize * unit)));
        // Only shrinks: 20 goes to 18, 16, 14, as the cast rounds down, and the clamp ends the
        // loop at minPx, which is taken without measuring. Line breaks depend on the glyph size,
        // hence a new layout at each step.
        while (px > minPx) {
            textLayout.Layout(*fill, lb->text, tb.wrapWidth);
            float w = 0;
            for (const auto& l : textLayout.lines()) w = std::max(w, l.width);
            const float h = static_cast<float>(fill->lineSkip()) * tb.lineSpacing *
                                static_cast<float>(textLayout.lines().size() - 1) +
                            static_cast<float>(fill->height());
            if (w <= r.width + 0.5f && h <= r.height + 0.5f) break;
            px = std::max(minPx, static_cast<int>(static_cast<float>(px) * 0.92f));
            fill = fonts.Atlas(lb->bold, px, 0);
            if (!fill) return;
        }
    }
    const Matrix4 id(1);
    // Shadow, outline and fill are emitted back to front, as later quads blend over earlier ones.
    // The label's alpha scales each layer: a 0.5 shadow on a 0.4 label draws at 0.2, so all fade
    // together.
    if (lb->shadowColor.a > 0) {
        Color sc = lb->shadowColor;
        sc.a *= color.a;
        textLayout.Emit(batch, *fill, lb->text, tb, id, sc, lb->shadowOffset * unit);
    }
    if (lb->outlineColor.a > 0 && lb->outlineWidth > 0) {
        const int o = std::max(1, static_cast<int>(std::lround(lb->outlineWidth * unit)));
        if (GlyphAtlas* outline = fonts.Atlas(lb->bold, px, o)) {
            Color oc = lb->outlineColor;
            oc.a *= color.a;
            textLayout.Emit(batch, *outline, lb->text, tb, id, oc);
        }
    }
    textLayout.Emit(batch, *fill, lb->text, tb, id, color);
}

// The direct path: fills the batch in draw list order and flushes it at once, recording no items.
void RendererImpl::DrawUi(World& world, int w, int h) {
    UiSystem* ui = world.GetSystem<UiSystem>();
    if (!ui) return;
    const auto canvases = ui->Canvases();
    if (canvases.empty()) return;
    stats.canvases = static_cast<int>(canvases.size());
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    OverlayDepthState();
    batch.Begin(OnNearPlane(glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f)));
    for (Graphic* g : ui->DrawList()) {
        if (auto* img = dynamic_cast<Image*>(g)) DrawImage(img);
        else if (auto* lb = dynamic_cast<Label*>(g)) DrawLabel(lb);
    }
    batch.Flush();
}

// Records the screen-space UI like the blended world renderers: one
// item per image or label, in the canvases' draw order, boxed in pixels.
// Keyed by the graphic's address: a signature stands for what is drawn,
// so a new graphic at a freed address that draws the same is the same.
void RendererImpl::RecordUi(World& world, int w, int h) {
    // Cleared before the early returns, so a frame without canvases leaves no old items for
    // ChangedRegion or DrawUiItems.
    uiItems.clear();
    UiSystem* ui = world.GetSystem<UiSystem>();
    if (!ui) return;
    const auto canvases = ui->Canvases();
    if (canvases.empty()) return;
    stats.canvases = static_cast<int>(canvases.size());
    uiViewProj = OnNearPlane(glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f));
    uint32_t index = 0;
    for (Graphic* g : ui->DrawList()) {
        const size_t v0 = batch.verts.size(), i0 = batch.indices.size();
        PassItem pi;
        pi.segBegin = static_cast<uint32_t>(batch.segments.size());
        if (auto* img = dynamic_cast<Image*>(g)) DrawImage(img);
        else if (auto* lb = dynamic_cast<Label*>(g)) DrawLabel(lb);
        // Closing here completes this graphic's segment range before segEnd is read, so it can be
        // replayed on its own.
        batch.CloseSegment();
        pi.segEnd = static_cast<uint32_t>(batch.segments.size());
        if (pi.segBegin == pi.segEnd) continue;
        Hasher hs;
        // The place among recorded graphics is hashed too, so a new order counts as a change even
        // if no vertex moves. Removing a graphic renumbers those after it and changes their
        // signatures as well.
        hs.Add(index++);
        hs.Bytes(batch.verts.data() + v0, (batch.verts.size() - v0) * sizeof(Vtx));
        // Relative to the graphic's first vertex: index 402 with v0 at 400 hashes as 2, so the
        // amount of geometry before it in the batch does not matter.
        for (size_t i = i0; i < batch.indices.size(); ++i) hs.Add(batch.indices[i] - static_cast<uint32_t>(v0));
        for (uint32_t k = pi.segBegin; k < pi.segEnd; ++k)
            hs.Add(batch.segments[k].tex), hs.Add(batch.segments[k].blend), hs.Add(batch.segments[k].count);
        pi.signature = hs.h;
        // The top bit sets these serials apart from world serials without it; both kinds share the
        // kept picture's maps.
        pi.serial = reinterpret_cast<uintptr_t>(g) | (uint64_t{1} << 63);
        // Starts inside out, so the first vertex sets all four sides. Positions are window pixels
        // already and need no projection.
        ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f, 0, 0};
        for (size_t v = v0; v < batch.verts.size(); ++v) {
            b.x0 = std::min(b.x0, batch.verts[v].pos.x), b.x1 = std::max(b.x1, batch.verts[v].pos.x);
            b.y0 = std::min(b.y0, batch.verts[v].pos.y), b.y1 = std::max(b.y1, batch.verts[v].pos.y);
        }
        pi.box = b;
        pi.still = Still(pi.serial, pi.signature);
        uiItems.push_back(pi);
    }
}

// The recorded UI over the whole drawable.
void RendererImpl::DrawUiItems(int w, int h, bool all, bool cached) {
    if (uiItems.empty()) return;
    glViewport(0, 0, w, h);
    // In a partial rebuild the scissor holds BuildCache's changed region; without it the UI would
    // blend a second time over the pixels that are kept.
    if (!partialBuild) glDisable(GL_SCISSOR_TEST);
    OverlayDepthState();
    glEnable(GL_BLEND);
    Replay(uiItems, OnTarget(uiViewProj), all, cached);
    // glClear obeys the depth mask, so writes must be on again for a later depth clear.
    glDepthMask(GL_TRUE);
}

}  // namespace eng::gl_detail
