// The still picture: its offscreen targets, its (partial) redraws and its
// copy into the window.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng::gl_detail {

void RendererImpl::FreeTarget(GLuint& fbo, GLuint& color, GLuint& depth, bool colorIsTexture) {
    glDeleteFramebuffers(1, &fbo);
    if (colorIsTexture) glDeleteTextures(1, &color);
    else glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

void RendererImpl::FreeCacheTargets() {
    FreeTarget(ms.fbo, ms.color, ms.depth, false);
    FreeTarget(cache.fbo, cache.color, cache.depth, true);
    FreeTarget(pan.fbo, pan.color, pan.depth, true);
    FreeComposed();
    ms.width = ms.height = 0, ms.samples = -1;
    cache.width = cache.height = 0, cache.samples = -1;
    pan.width = pan.height = 0;
    cache.valid = pan.valid = false;
}

// A framebuffer of w x h with depth; single-sampled (n = 0) its colour
// is a texture (repairs of a kept frame draw it, CopyPicture), with
// `windowLayout` in the window's channel order (a software rasteriser
// then copies it without converting each pixel).
bool RendererImpl::MakeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h, int n, bool windowLayout) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (n == 0) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        // Mesa picks the texture's layout by the pixel format named here,
        // but only for an unsized internal format.
        if (windowLayout) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

int RendererImpl::Samples() const {
    int samples = std::max(0, def.cacheSamples);
    if (samples > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
    }
    return samples;
}

// The multisampled scratch at least w x h (it only grows: the panning
// picture is the larger).
bool RendererImpl::Scratch(int w, int h, int samples) {
    if (samples == 0) return true;
    if (ms.fbo && ms.width >= w && ms.height >= h && ms.samples == samples) return true;
    w = std::max(w, ms.samples == samples ? ms.width : 0), h = std::max(h, ms.samples == samples ? ms.height : 0);
    FreeTarget(ms.fbo, ms.color, ms.depth, false);
    ms.width = ms.height = 0, ms.samples = -1;
    if (!MakeTarget(ms.fbo, ms.color, ms.depth, w, h, samples)) return false;
    ms.width = w, ms.height = h, ms.samples = samples;
    return true;
}

// Nothing offscreen can be had: every frame is drawn in full.
bool RendererImpl::NoTargets() {
    Log::Warning("render", "no offscreen target for the still background; drawing every frame in full");
    FreeCacheTargets();
    def.cacheStatic = false;
    return false;
}

// (Re)makes the offscreen targets at the drawable size; false if the
// driver cannot (the frame is then drawn directly).
bool RendererImpl::CacheTargets(int w, int h) {
    const int samples = Samples();
    if (!Scratch(w, h, samples)) return NoTargets();
    if (cache.fbo && cache.width == w && cache.height == h && cache.samples == samples) return true;
    FreeTarget(cache.fbo, cache.color, cache.depth, true);
    cache.valid = false;
    // Upside down in the window's layout, as the panning picture: its
    // copies into the window are plain ones (see ComposedFrame.cpp).
    if (!MakeTarget(cache.fbo, cache.color, cache.depth, w, h, 0, true)) return NoTargets();
    cache.width = w, cache.height = h, cache.samples = samples;
    return true;
}

bool RendererImpl::ChangedRegion(const PictureContents& pic, const std::vector<uint64_t>& want, float sx, float sy,
                                 int w, int h, GLint& x, GLint& y, GLsizei& cw, GLsizei& ch) const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const auto grow = [&](const ScreenBox& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    };
    const auto shifted = [sx, sy](ScreenBox b) {
        b.x0 += sx, b.x1 += sx, b.y0 += sy, b.y1 += sy;
        return b;
    };
    for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
        for (const PassItem& it : *list) {
            if (!it.cached) continue;
            const auto held = pic.boxes.find(it.serial);
            if (held == pic.boxes.end()) {
                grow(shifted(it.box));
            } else if (pic.signatures.at(it.serial) != it.signature) {
                grow(held->second), grow(shifted(it.box));
            }
        }
    for (const auto& [serial, box] : pic.boxes)
        if (std::find(want.begin(), want.end(), serial) == want.end()) grow(box);
    // Anti-aliased edges and multisamples reach a little past the geometry.
    x0 = std::max(0.0f, x0 - 2), y0 = std::max(0.0f, y0 - 2);
    x1 = std::min(float(w), x1 + 2), y1 = std::min(float(h), y1 + 2);
    if (x1 <= x0 || y1 <= y0) {
        x = y = 0, cw = ch = 0;
        return true;
    }
    x = static_cast<GLint>(std::floor(x0)), y = static_cast<GLint>(std::floor(y0));
    cw = static_cast<GLsizei>(std::ceil(x1)) - x, ch = static_cast<GLsizei>(std::ceil(y1)) - y;
    return float(cw) * float(ch) <= 0.5f * float(w) * float(h);
}

// Draws the wanted picture: only inside the changed region when the
// picture held is of this camera and size (a pixel's colour depends only
// on the draws that cover it, so the result is the same as a whole
// redraw), else everything.
void RendererImpl::BuildCache(Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t cameraSignature) {
    GLint rx = 0, ry = 0;
    GLsizei rw = w, rh = h;
    partialBuild = cache.valid && cache.cameraSignature == cameraSignature &&
                   ChangedRegion(cache, wantCached, 0, 0, w, h, rx, ry, rw, rh);
    buildRegion = {float(rx), float(ry), float(rx + rw), float(ry + rh)};
    stats.cachePartial = partialBuild;
    glBindFramebuffer(GL_FRAMEBUFFER, cache.samples > 0 ? ms.fbo : cache.fbo);
    FlipRows(h);
    if (partialBuild) {
        glEnable(GL_SCISSOR_TEST);
        Scissor(rx, ry, rw, rh);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(0, 0, w, h);
    if (rw > 0 && rh > 0) {
        const Color c = cam->backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawItems(OnTarget(viewProj), false, true);
        DrawVignette(w, h);
        DrawUiItems(w, h, false, true);
        if (cache.samples > 0) {
            const GLint fy = h - ry - rh;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, ms.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, cache.fbo);
            glBlitFramebuffer(rx, fy, rx + rw, fy + rh, rx, fy, rx + rw, fy + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    FlipRows(0);
    partialBuild = false;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    cache.valid = true;
    cache.serials = wantCached;
    cache.signatures.clear();
    cache.boxes.clear();
    for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
        for (const PassItem& t : *list)
            if (t.cached) cache.signatures[t.serial] = t.signature, cache.boxes[t.serial] = t.box;
    cache.cameraSignature = cameraSignature;
    cache.builtFrame = frame;
    stats.cacheRebuilt = true;
}

// This frame's live boxes in window pixels, with a margin for the
// rasteriser's rounding and anti-aliased edges.
void RendererImpl::LiveRects(GLint vx, GLint vy, int w, int h, bool withUi) {
    liveNow.clear();
    const auto add = [&](const ScreenBox& b, GLint ox, GLint oy) {
        PixelRect r{static_cast<int>(std::floor(std::max(b.x0, -1e6f))) + ox - 2,
                    static_cast<int>(std::floor(std::max(b.y0, -1e6f))) + oy - 2,
                    static_cast<int>(std::ceil(std::min(b.x1, 1e6f))) + ox + 2,
                    static_cast<int>(std::ceil(std::min(b.y1, 1e6f))) + oy + 2};
        r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0), r.x1 = std::min(r.x1, w), r.y1 = std::min(r.y1, h);
        if (!r.Empty()) liveNow.push_back(r);
    };
    for (const auto* list : {&liveOpaque, &liveBlended})
        for (const ScreenBox& b : *list) add(b, vx, vy);
    if (!withUi) return;
    for (const ScreenBox& b : liveUi) add(b, 0, 0);  // the UI's boxes are in window pixels already
}

// Clears the depth inside `rects` alone (merged to a few), the live
// rectangles of a frame over a picture: depth is read only where live
// things draw (their boxes hold every pixel they draw, the depth patches
// lie within them, and the overlays on the near plane pass whatever is
// there), and a software rasteriser pays for every pixel it clears.
void RendererImpl::ClearLiveDepth(std::vector<PixelRect>& rects) {
    MergeRects(rects, kDepthClearRects);
    for (const PixelRect& r : rects) {
        Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

// Copies the picture (bound for reading) into the window: in full, or,
// when the window still holds the last frame drawn from this same
// picture, only where live things were drawn then or are drawn now. The
// picture is upside down in the window's layout, so each flipped blit is
// a plain memory copy (a software rasteriser draws any other blit, and
// at a fixed set-up cost each).
void RendererImpl::CopyPicture(GLint vx, GLint vy, int w, int h) {
    LiveRects(vx, vy, w, h);
    const bool repairs = window.keepsBackBuffer() && held.frame + 1 == frame && held.built == cache.builtFrame &&
                         held.width == w && held.height == h && held.generation == window.bufferGeneration();
    if (repairs) {
        repair = held.live;
        repair.insert(repair.end(), liveNow.begin(), liveNow.end());
        MergeRects(repair, kRepairQuads);
        for (const PixelRect& r : repair)
            glBlitFramebuffer(r.x0, h - r.y0, r.x1, h - r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        stats.pictureRepaired = true;
        for (const PixelRect& r : repair) stats.repairedPixels += r.Area();
    } else {
        glBlitFramebuffer(0, h, w, 0, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    held.frame = frame, held.built = cache.builtFrame, held.width = w, held.height = h;
    held.generation = window.bufferGeneration();
    held.live.swap(liveNow);
}

}  // namespace eng::gl_detail
