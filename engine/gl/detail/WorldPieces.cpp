// Sprites, lines, trails, particles, cloth nets and world text, emitted
// into the batch.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/cloth/Cloth.h"

namespace eng::gl_detail {

// A camera-facing strip through stripPoints with stripWidths, stripColors
// and stripU (texture u per point).
void RendererImpl::EmitStrip() {
    // Needs the four strip arrays filled to the same length beforehand. Each point gives two
    // vertices, one on each side of the line, so n points make 2n vertices and n - 1 quads; a
    // single point has no direction and draws nothing.
    const size_t n = stripPoints.size();
    if (n < 2) return;
    const uint32_t base = batch.Reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = stripPoints[i];
        // The direction runs from the previous point to the next, which smooths the joints; at the
        // two ends the index is clamped, so only the one neighbouring segment counts.
        Vector3 t = stripPoints[std::min(i + 1, n - 1)] - stripPoints[i > 0 ? i - 1 : 0];
        // Coincident neighbours leave a zero direction, which would give no usable side vector.
        if (glm::dot(t, t) < 1e-12f) t = camRight;
        // Under an orthographic camera the view direction is the same everywhere; under
        // perspective it has to be taken from the eye to this point.
        const Vector3 view = camOrtho ? camForward : p - camPos;
        Vector3 side = glm::cross(t, view);
        const float len = glm::length(side);
        // A segment pointing straight along the view makes the cross product vanish; camUp then
        // stands in, which also avoids dividing by zero.
        side = len > 1e-9f ? side / len : camUp;
        const Vector3 off = side * (stripWidths[i] * 0.5f);
        const uint32_t c = PackColor(stripColors[i]);
        batch.verts.push_back({p - off, {stripU[i], 0}, c});
        batch.verts.push_back({p + off, {stripU[i], 1}, c});
    }
    // Even offsets are the -off side, odd ones the +off side. For i = 1 the quad uses base + 2 to
    // base + 5, so neighbouring quads share their two middle vertices.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t a = base + i * 2;
        batch.indices.insert(batch.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    stats.batchedQuads += static_cast<int>(n - 1);
}

void RendererImpl::DrawLine(LineRenderer* lr) {
    // A negative drawCount means all positions; otherwise it is capped at the number there are.
    const int n = lr->drawCount >= 0 ? std::min(lr->drawCount, lr->positionCount()) : lr->positionCount();
    if (n < 2) return;
    stripPoints.clear(), stripWidths.clear(), stripColors.clear(), stripU.clear();
    // The first pass stores the distance covered so far in stripU, because the fractions of the
    // second pass need the total length first.
    float total = 0;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = lr->WorldPosition(i);
        if (i > 0) total += glm::distance(p, stripPoints.back());
        stripPoints.push_back(p);
        stripU.push_back(total);
    }
    for (int i = 0; i < n; ++i) {
        // When all points coincide the total is 0 and the fraction comes from the index instead; n
        // is at least 2 here, so the divisor is not zero.
        const float f = total > 0 ? stripU[static_cast<size_t>(i)] / total : float(i) / float(n - 1);
        stripWidths.push_back(glm::mix(lr->startWidth, lr->endWidth, f));
        stripColors.push_back(glm::mix(lr->startColor, lr->endColor, f));
        // The distance is overwritten by the final texture u, so f must be computed before this.
        // With distances 0, 1 and 4 and a tileLength of 2, tiling gives u = 0, 0.5 and 2, while f
        // is 0, 0.25 and 1.
        float& u = stripU[static_cast<size_t>(i)];
        u = lr->textureMode == LineRenderer::TextureMode::Tile ? u / std::max(1e-4f, lr->tileLength) : f;
    }
    // Tiled u runs past 1 on a line longer than one tile, so it needs repeating; otherwise u stays
    // within 0..1 and clamping fits.
    batch.SetState(res.Texture(lr->texture),
                   lr->textureMode == LineRenderer::TextureMode::Tile ? Sampling::Repeat : Sampling::Clamp,
                   Blend::Alpha);
    EmitStrip();
}

void RendererImpl::DrawTrail(TrailRenderer* tr, double now) {
    const auto& pts = tr->points();
    // The lifetime is a divisor below, so a trail without a positive one is left out.
    if (pts.empty() || tr->time <= 0) return;
    stripPoints.clear(), stripWidths.clear(), stripColors.clear(), stripU.clear();
    const auto add = [&](Vector3 p, double t) {
        // Age as a fraction of the trail's lifetime drives width, colour and u alike: with time =
        // 2, a point laid 0.5 s ago gets 0.25.
        const float f = std::clamp(static_cast<float>((now - t) / tr->time), 0.0f, 1.0f);
        stripPoints.push_back(p);
        stripWidths.push_back(glm::mix(tr->startWidth, tr->endWidth, f));
        stripColors.push_back(glm::mix(tr->startColor, tr->endColor, f));
        stripU.push_back(f);
    };
    // The object's present position is added as a point of age 0, so the strip reaches the object
    // even between stored points, and one stored point is enough to draw.
    add(tr->transform()->position(), now);
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) add(it->position, it->time);
    batch.SetState(res.Texture(tr->texture), Sampling::Clamp, Blend::Alpha);
    EmitStrip();
}

// uv rect of a sprite's picture with optional flips.
void RendererImpl::DrawSprite(SpriteRenderer* sr) {
    if (!sr->sprite) return;
    const Vector2 size = sr->drawSize();
    if (size.x <= 0 || size.y <= 0) return;
    const Sprite& s = *sr->sprite;
    const Matrix4& m = sr->transform()->localToWorldMatrix();
    // Places the pivot at the local zero point: a pivot of (0.5, 0.5) and a size of 2 by 1 start
    // the picture at (-1, -0.5).
    const Vector2 origin = -s.pivot * size;
    const uint32_t color = PackColor(sr->color);
    batch.SetState(res.Texture(s.image), Sampling::Clamp, Blend::Alpha);
    // Column and row edges: 2 (simple) or 4 (sliced) along each axis.
    float xs[4], ys[4], us[4], vs[4];
    int nx = 2, ny = 2;
    xs[0] = origin.x, xs[1] = origin.x + size.x, ys[0] = origin.y, ys[1] = origin.y + size.y;
    us[0] = 0, us[1] = 1, vs[0] = 0, vs[1] = 1;
    if (sr->drawMode == SpriteRenderer::DrawMode::Sliced && s.sliced() && s.image) {
        const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
        float bl = s.border.x / ppu, bb = s.border.y / ppu, br = s.border.z / ppu, bt = s.border.w / ppu;
        // If the sprite is smaller than its two borders together, both shrink by the same factor
        // so that they meet rather than overlap. Borders of 0.3 and 0.3 in a width of 0.3 give kx
        // = 0.5 and 0.15 each.
        const float kx = std::min(1.0f, size.x / std::max(1e-6f, bl + br));
        const float ky = std::min(1.0f, size.y / std::max(1e-6f, bb + bt));
        bl *= kx, br *= kx, bb *= ky, bt *= ky;
        const float iw = static_cast<float>(s.image->width), ih = static_cast<float>(s.image->height);
        nx = ny = 4;
        const float x0 = origin.x, x3 = origin.x + size.x, y0 = origin.y, y3 = origin.y + size.y;
        const float xv[4] = {x0, x0 + bl, x3 - br, x3}, yv[4] = {y0, y0 + bb, y3 - bt, y3};
        // Texture edges use the unshrunk border in pixels, so a squeezed corner still shows its
        // whole picture. A border of 16 in a 64 pixel image cuts at 0.25, or 0.75 from the far
        // side.
        const float uv_[4] = {0, s.border.x / iw, 1 - s.border.z / iw, 1};
        const float vv[4] = {0, s.border.y / ih, 1 - s.border.w / ih, 1};
        std::copy(xv, xv + 4, xs), std::copy(yv, yv + 4, ys), std::copy(uv_, uv_ + 4, us), std::copy(vv, vv + 4, vs);
    }
    // One quad for a simple sprite, nine for a sliced one.
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const auto world = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
            // Flipping mirrors only the texture coordinates; the corners stay where they are.
            const auto uv = [&](float u, float v) { return Vector2(sr->flipX ? 1 - u : u, sr->flipY ? 1 - v : v); };
            const Vector3 p[4] = {world(xs[i], ys[j]), world(xs[i + 1], ys[j]), world(xs[i + 1], ys[j + 1]),
                                  world(xs[i], ys[j + 1])};
            const Vector2 t[4] = {uv(us[i], vs[j]), uv(us[i + 1], vs[j]), uv(us[i + 1], vs[j + 1]),
                                  uv(us[i], vs[j + 1])};
            batch.Quad(p, t, color);
        }
}

void RendererImpl::DrawParticles(ParticleSystem* ps) {
    if (ps->particles().empty()) return;
    // Built on the first call that gets here and kept for later ones, for systems without a sprite
    // of their own.
    static const SpritePtr kDefault = Sprites::Glow(64);
    const SpritePtr& sp = ps->sprite ? ps->sprite : kDefault;
    batch.SetState(res.Texture(sp->image), Sampling::Clamp, ps->additive ? Blend::Additive : Blend::Alpha);
    const bool local = ps->simulationSpace == ParticleSystem::SimulationSpace::Local;
    const Matrix4& m = ps->transform()->localToWorldMatrix();
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& p : ps->particles()) {
        const float t = p.age / p.lifetime;
        const Color c = p.color * ps->colorOverLifetime.Evaluate(t);
        if (c.a <= 0.002f) continue;
        const float half = 0.5f * p.size * ps->sizeOverLifetime.Evaluate(t);
        if (half <= 0) continue;
        // Only the centre goes through the transform, so the object's scale moves local particles
        // apart but does not enlarge them.
        const Vector3 centre = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
        const float r = glm::radians(p.rotation), cs = std::cos(r), sn = std::sin(r);
        // Half-length axes turned within the camera plane. At 90 degrees ax becomes camUp and ay
        // becomes -camRight, a counter-clockwise turn on screen.
        const Vector3 ax = (camRight * cs + camUp * sn) * half, ay = (camUp * cs - camRight * sn) * half;
        const Vector3 q[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        batch.Quad(q, uv, PackColor(c));
    }
}

void RendererImpl::DrawCloth(ClothRenderer* cr) {
    const Cloth* cloth = cr->GetComponent<Cloth>();
    if (!cloth) return;
    const auto& v = cloth->vertices();
    if (cr->fillColor.a > 0 && !cloth->triangleIndices().empty()) {
        batch.SetState(res.whiteTex, Sampling::Clamp, Blend::Alpha);
        const auto& tri = cloth->triangleIndices();
        // The triangles share one vertex per cloth vertex, so the cloth's own indices only need
        // shifting by base.
        const uint32_t base = batch.Reserve(v.size());
        const uint32_t fill = PackColor(cr->fillColor);
        for (const Vector3& p : v) batch.verts.push_back({p, {0.5f, 0.5f}, fill});
        for (uint32_t i : tri) batch.indices.push_back(base + i);
    }
    const auto& li = cloth->lineIndices();
    batch.SetState(res.whiteTex, Sampling::Clamp, Blend::Alpha);
    // Each line is a strip of two points; widths, colours and u are set once and only the points
    // change in the loop.
    stripPoints.resize(2), stripWidths.assign(2, cr->lineWidth), stripColors.assign(2, cr->color);
    stripU = {0, 1};
    // Indices are read in pairs; a leftover odd one is ignored.
    for (size_t i = 0; i + 1 < li.size(); i += 2) {
        stripPoints[0] = v[li[i]];
        stripPoints[1] = v[li[i + 1]];
        EmitStrip();
    }
}

void RendererImpl::DrawTextMesh(TextMesh* tm) {
    if (tm->text.empty() || tm->color.a <= 0) return;
    const int px = std::max(4, tm->fontSize);
    GlyphAtlas* fill = fonts.Atlas(tm->bold, px, 0);
    if (!fill) return;
    TextBox tb;
    AnchorOf(static_cast<int>(tm->anchor), tb.anchorH, tb.anchorV);
    tb.alignH = static_cast<float>(static_cast<int>(tm->alignment)) * 0.5f;
    tb.lineSpacing = tm->lineSpacing;
    // Scales glyph pixels so that one line skip of the font measures characterSize units: a size
    // of 1 with a skip of 32 pixels gives 1/32 unit per pixel.
    const float unitsPerPixel = tm->characterSize / static_cast<float>(std::max(1, fill->lineSkip()));
    const Matrix4 toOut = tm->transform()->localToWorldMatrix() * glm::scale(Matrix4(1), Vector3(unitsPerPixel));
    if (tm->outlineColor.a > 0) {
        // The outline grows with the font but keeps at least one pixel: 48 gives 3, while 12 would
        // round down to 0 and gets 1.
        const int o = std::max(1, px / 14);
        if (GlyphAtlas* outline = fonts.Atlas(tm->bold, px, o)) {
            Color oc = tm->outlineColor;
            // The outline fades along with the text: 0.5 under a text alpha of 0.5 becomes 0.25.
            oc.a *= tm->color.a;
            textLayout.Emit(batch, *outline, tm->text, tb, toOut, oc);
        }
    }
    // Emitted after the outline so that the letters come on top of it; without an outline atlas
    // the text is still drawn.
    textLayout.Emit(batch, *fill, tm->text, tb, toOut, tm->color);
}

}  // namespace eng::gl_detail
