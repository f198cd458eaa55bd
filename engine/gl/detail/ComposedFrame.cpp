// The panned frame composed offscreen. A pan changes every pixel, and a
// software rasteriser pays for each one it shades: drawn straight into the
// window, the copy of the panning picture with the vignette folded in was
// a shaded full-screen pass, and so is any draw into a target with depth
// and any copy into the window from a target of ours (the window is stored
// top row first: a flip for every blit, and a flipped blit is drawn). So
// the frame is composed upside down in the window's channel order, from a
// panning picture drawn the same way: the picture comes in by a plain
// memory copy, what moves is drawn over it (with depth), the vignette is
// multiplied in from a picture of its own by a program that only samples
// (llvmpipe's linear path takes such a draw into a target without depth,
// blended or not: about a sixth of the shaded pass), then the UI; and one
// flipped blit into the window is a plain memory copy again. A frame drawn
// in full is composed the same way, with the wall drawn first on that path.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng::gl_detail {
namespace {

// A texture sampled as it is: llvmpipe runs this on its linear path.
const char* kCopyVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos, 1.0);
}
)";

const char* kCopyFs = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv);
}
)";

}  // namespace

// The composed frame's targets at w x h, the vignette's picture and the
// copy's program; false if they cannot be had.
bool RendererImpl::ComposedTargets(int w, int h) {
    if (!copier.program) {
        copier.program = LinkProgram(kCopyVs, kCopyFs);
        copier.tex = glGetUniformLocation(copier.program, "uTex");
        glGenVertexArrays(1, &copier.vao);
        glGenBuffers(1, &copier.vbo);
        glGenBuffers(1, &copier.ibo);
        glBindVertexArray(copier.vao);
        glBindBuffer(GL_ARRAY_BUFFER, copier.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copier.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, uv)));
        glBindVertexArray(0);
    }
    if (composed.fbo && composed.width == w && composed.height == h) return true;
    FreeComposedTargets();
    GLuint unusedDepth = 0;
    if (!MakeTarget(composed.fbo, composed.color, composed.depth, w, h, 0, true) ||
        !MakeTarget(composed.vignetteFbo, composed.vignette, unusedDepth, w, h, 0, true))
        return false;
    glDeleteRenderbuffers(1, &unusedDepth);
    glGenFramebuffers(1, &composed.copyFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, composed.copyFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, composed.color, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) return false;
    composed.width = w, composed.height = h;
    composed.vignetteStrength = -1;
    return true;
}

void RendererImpl::FreeComposedTargets() {
    FreeTarget(composed.fbo, composed.color, composed.depth, true);
    GLuint noDepth = 0;
    FreeTarget(composed.vignetteFbo, composed.vignette, noDepth, true);
    glDeleteFramebuffers(1, &composed.copyFbo);
    composed.copyFbo = 0;
    composed.width = composed.height = 0;
}

void RendererImpl::FreeComposed() {
    FreeComposedTargets();
    if (copier.program) {
        glDeleteProgram(copier.program);
        glDeleteVertexArrays(1, &copier.vao);
        glDeleteBuffers(1, &copier.vbo);
        glDeleteBuffers(1, &copier.ibo);
    }
    copier = {};
}

// The vignette's factors as a picture (what it leaves of the colour under
// it), drawn as the vignette's own grid so that they are the ones its
// blended draw interpolates.
void RendererImpl::VignettePicture(int w, int h) {
    if (lighting.vignette <= 0 || composed.vignetteStrength == lighting.vignette) return;
    composed.vignetteStrength = lighting.vignette;
    glBindFramebuffer(GL_FRAMEBUFFER, composed.vignetteFbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    batch.Begin(Matrix4(1));
    batch.SetState(res.whiteTex, Sampling::Clamp, Blend::Alpha);
    const Vector2 uv[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    ForEachVignetteCell(lighting.vignette, [&](const Vector3 p[4], const float a[4]) {
        const uint32_t base = batch.Reserve(4);
        for (int k = 0; k < 4; ++k)
            batch.verts.push_back({p[k], uv[k], PackColor(Color(1 - a[k], 1 - a[k], 1 - a[k], 1))});
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    });
    batch.Flush();
    glDepthMask(GL_TRUE);
}

// Adds a quad of the composed frame: q its corners in the target's
// coordinates, counter-clockwise, each sampling a texture of the window's
// size at the window's point shown there.
void RendererImpl::CopyQuad(const Vector3 q[4]) {
    const float flip = MirroredDraw() ? -1.0f : 1.0f;
    const auto base = static_cast<uint32_t>(copyVerts.size());
    for (int k = 0; k < 4; ++k) {
        const Vector2 uv((q[k].x + 1) * 0.5f, (flip * q[k].y + 1) * 0.5f);
        copyVerts.push_back({Vector3(q[k].x, q[k].y, 0), uv, 0});
    }
    copyIndices.insert(copyIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Draws the quads added since the last draw, sampling `texture` (nearest,
// clamped: the texture's own state), into the bound target.
void RendererImpl::DrawCopy(GLuint texture) {
    if (!copyIndices.empty()) {
        glUseProgram(copier.program);
        glUniform1i(copier.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, 0);
        glBindVertexArray(copier.vao);
        glBindBuffer(GL_ARRAY_BUFFER, copier.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copyVerts.size() * sizeof(Vtx)), copyVerts.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(copyIndices.size() * sizeof(uint32_t)),
                     copyIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(copyIndices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(copyIndices.size() / 3);
    }
    copyVerts.clear(), copyIndices.clear();
}

// Multiplies the vignette into the composed frame (its colour-only target
// bound), over the cells the vignette darkens: the vignette is black, so
// blending it is the same as scaling by its picture.
void RendererImpl::ComposeVignette() {
    if (lighting.vignette <= 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    const float strength = lighting.vignette, flip = MirroredDraw() ? -1.0f : 1.0f;
    // Cells of the target, each showing the window's cell at its flipped
    // place (the grid is symmetric about the middle row), skipped where
    // that one is clear, as DrawVignette skips it.
    ForEachVignetteCell(strength, [&](const Vector3 p[4], const float*) {
        float most = 0;
        for (int k = 0; k < 4; ++k) most = std::max(most, VignetteAlpha({p[k].x, flip * p[k].y}) * strength);
        if (most < 0.002f * strength) return;
        CopyQuad(p);
    });
    DrawCopy(composed.vignette);
    glDisable(GL_BLEND);
}

// The composed frame into the window: flipped back, as a plain copy.
void RendererImpl::PresentComposed(int w, int h) {
    FlipRows(0);
    glDisable(GL_SCISSOR_TEST);  // a scissored blit is drawn, not copied
    glBindFramebuffer(GL_READ_FRAMEBUFFER, composed.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, h, w, 0, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Opaque flat meshes that lie behind everything they overlap on screen
// (the arena's wall): nothing drawn later falls behind them, so their depth
// is never read and they can be drawn first without any. A flat mesh's depth
// is an affine function of the pixel (under a perspective view too), so
// whatever overlaps it in the view must be nearer than that plane, by a
// margin: its farthest point nearer than the plane's nearest over the
// overlap, or else each of its vertices (a batch item) or of the corners of
// its bounds (a mesh) nearer than the plane there.
void RendererImpl::MarkBackdrops(const Matrix4& viewProj) {
    constexpr float kMargin = 1e-4f;  // of normalised depth: the rasteriser's rounding
    const auto onScreen = [this](const Matrix4& m, const Vector3& p, Vector3& out) {
        const Vector4 c = m * Vector4(p, 1);
        if (c.w <= 1e-6f) return false;  // behind a perspective eye
        const Vector3 n = Vector3(c) / c.w;
        out = {(n.x * 0.5f + 0.5f) * viewportW, (n.y * 0.5f + 0.5f) * viewportH, n.z};
        return true;
    };
    for (PassItem& o : opaqueItems) {
        o.backdrop = false;
        const MeshBuffers* b = res.Buffers(o.mesh->mesh);
        if (!b) continue;
        const Vector3 lo = b->boundsMin, ext = b->boundsMax - b->boundsMin;
        const int flat = ext.x <= 0 ? 0 : ext.y <= 0 ? 1 : ext.z <= 0 ? 2 : -1;
        if (flat < 0) continue;
        Vector3 u(0), v(0);
        u[(flat + 1) % 3] = ext[(flat + 1) % 3], v[(flat + 2) % 3] = ext[(flat + 2) % 3];
        const Matrix4 m = viewProj * o.mesh->transform()->localToWorldMatrix();
        Vector3 s[3];
        if (!onScreen(m, lo, s[0]) || !onScreen(m, lo + u, s[1]) || !onScreen(m, lo + v, s[2])) continue;
        // z = za * x + zb * y + zc over the screen, from three corners.
        const Vector3 e1 = s[1] - s[0], e2 = s[2] - s[0];
        const float det = e1.x * e2.y - e1.y * e2.x;
        if (std::abs(det) < 1e-3f) continue;  // seen edge on
        const float za = (e1.z * e2.y - e1.y * e2.z) / det, zb = (e1.x * e2.z - e1.z * e2.x) / det;
        const float zc = s[0].z - za * s[0].x - zb * s[0].y;
        const auto pointNearer = [&](const Matrix4& pm, const Vector3& p) {
            Vector3 q;
            return onScreen(pm, p, q) && q.z < za * q.x + zb * q.y + zc - kMargin;
        };
        // Where they overlap in the view (with a pixel of slack), if anywhere.
        const auto nearer = [&](const PassItem& t) {
            const float x0 = std::max({o.box.x0, t.box.x0, 0.0f}) - 1;
            const float x1 = std::min({o.box.x1, t.box.x1, viewportW}) + 1;
            const float y0 = std::max({o.box.y0, t.box.y0, 0.0f}) - 1;
            const float y1 = std::min({o.box.y1, t.box.y1, viewportH}) + 1;
            if (x1 < x0 || y1 < y0) return true;
            if (t.box.z1 < zc + std::min(za * x0, za * x1) + std::min(zb * y0, zb * y1) - kMargin) return true;
            if (!t.mesh) {
                for (uint32_t k = t.vertBegin; k < t.vertEnd; ++k)
                    if (!pointNearer(viewProj, recordedPositions[k])) return false;
                return true;
            }
            const MeshBuffers* tb = res.Buffers(t.mesh->mesh);
            if (!tb) return false;
            const Matrix4 tm = viewProj * t.mesh->transform()->localToWorldMatrix();
            for (int i = 0; i < 8; ++i)
                if (!pointNearer(tm, Vector3(i & 1 ? tb->boundsMax.x : tb->boundsMin.x,
                                             i & 2 ? tb->boundsMax.y : tb->boundsMin.y,
                                             i & 4 ? tb->boundsMax.z : tb->boundsMin.z)))
                    return false;
            return true;
        };
        bool ok = true;
        for (const PassItem& t : opaqueItems) ok = ok && (&t == &o || nearer(t));
        for (const PassItem& t : blendedItems) ok = ok && nearer(t);
        o.backdrop = ok;
    }
}

// A frame drawn in full (a new view), composed as a panned one is. The
// backdrops come first, into the colour alone: llvmpipe draws an unlit
// textured rectangle into a target without depth on its linear path, for
// about a third of what the shaded pass costs; then the rest with depth,
// the vignette multiplied in, the UI, and one plain copy into the window.
// False (nothing drawn) when the targets cannot be had.
bool RendererImpl::DrawComposedFull(const Camera* cam, const Matrix4& viewProj, int w, int h) {
    if (!ComposedTargets(w, h)) return false;
    MarkBackdrops(viewProj);
    VignettePicture(w, h);
    FlipRows(h);
    const Matrix4 drawn = OnTarget(viewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, composed.copyFbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    const Color c = cam->backgroundColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    OpaqueState();  // the target has no depth: its depth test does nothing
    for (const PassItem& o : opaqueItems)
        if (o.backdrop) DrawMesh(o.mesh, o.material, drawn), ++stats.backdrops;
    glBindFramebuffer(GL_FRAMEBUFFER, composed.fbo);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    backdropsDrawn = true;
    DrawItems(drawn, true, false);
    backdropsDrawn = false;
    glBindFramebuffer(GL_FRAMEBUFFER, composed.copyFbo);
    ComposeVignette();
    DrawUiItems(w, h, true, false);
    PresentComposed(w, h);
    stats.composedFull = true;
    return true;
}

}  // namespace eng::gl_detail
