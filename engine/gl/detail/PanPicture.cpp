// The panning picture: the still world of a camera that pans, with a
// margin, copied at the view's offset in whole pixels.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng::gl_detail {

// The panning picture's targets for a w x h view; false if they cannot be had.
bool RendererImpl::PanTargets(int w, int h) {
    const int margin = PanMargin(w, h), pw = w + 2 * margin, ph = h + 2 * margin;
    const int samples = Samples();
    if (!Scratch(pw, ph, samples) || !ComposedTargets(w, h)) return NoTargets();
    if (pan.fbo && pan.width == pw && pan.height == ph) return true;
    FreeTarget(pan.fbo, pan.color, pan.depth, true);
    pan.valid = false;
    // In the window's layout: its copy into the composed frame is a plain one.
    if (!MakeTarget(pan.fbo, pan.color, pan.depth, pw, ph, 0, true)) return NoTargets();
    pan.width = pw, pan.height = ph, pan.margin = margin;
    return true;
}

// The view drawn at the picture's own offset (tx, ty), spread over the
// picture with its margin.
Matrix4 RendererImpl::PanViewProj(Matrix4 viewProj, int w, int h) const {
    viewProj[3][0] = float(pan.tx) * 2.0f / float(w);
    viewProj[3][1] = float(pan.ty) * 2.0f / float(h);
    return glm::scale(Matrix4(1), Vector3(float(w) / float(pan.width), float(h) / float(pan.height), 1)) * viewProj;
}

// Draws the panning picture: only where it changed when it is of this
// view and the view lies within its margin, else whole around the view.
void RendererImpl::BuildPan(const Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t signature, int tx,
                            int ty, bool fits) {
    if (!fits) pan.tx = tx, pan.ty = ty;
    const int pw = pan.width, ph = pan.height;
    // Picture pixel = window pixel + shift.
    const float sx = float(pan.margin - (tx - pan.tx)), sy = float(pan.margin - (ty - pan.ty));
    GLint rx = 0, ry = 0;
    GLsizei rw = pw, rh = ph;
    partialBuild = fits && ChangedRegion(pan, wantPan, sx, sy, pw, ph, rx, ry, rw, rh);
    buildRegion = {float(rx) - sx, float(ry) - sy, float(rx + rw) - sx, float(ry + rh) - sy};
    stats.cachePartial = partialBuild;
    const bool multisampled = ms.samples > 0;
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? ms.fbo : pan.fbo);
    // Upside down, as the composed frame it is copied into.
    FlipRows(ph);
    if (partialBuild) {
        glEnable(GL_SCISSOR_TEST);
        Scissor(rx, ry, rw, rh);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(0, 0, pw, ph);
    if (rw > 0 && rh > 0) {
        // Mesh levels pick by pixels on screen: the picture's are the view's.
        const float keepW = viewportW, keepH = viewportH;
        viewportW = float(pw), viewportH = float(ph);
        const Color c = cam->backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawItems(OnTarget(PanViewProj(viewProj, w, h)), false, true);
        viewportW = keepW, viewportH = keepH;
        if (multisampled) {
            const GLint fy = ph - ry - rh;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, ms.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pan.fbo);
            glBlitFramebuffer(rx, fy, rx + rw, fy + rh, rx, fy, rx + rw, fy + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    FlipRows(0);
    partialBuild = false;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    pan.valid = true;
    pan.serials = wantPan;
    pan.signatures.clear();
    pan.boxes.clear();
    for (const auto* list : {&opaqueItems, &blendedItems})
        for (const PassItem& t : *list)
            if (t.cached) {
                ScreenBox b = t.box;
                b.x0 += sx, b.x1 += sx, b.y0 += sy, b.y1 += sy;
                pan.signatures[t.serial] = t.signature, pan.boxes[t.serial] = b;
            }
    pan.signature = signature;
    pan.builtFrame = frame;
    stats.cacheRebuilt = true;
}

// A frame of a panning view: the still world copied from the panning
// picture at the view's offset, what moves drawn over it, then the
// vignette and the whole UI. False (nothing drawn) when the picture
// would hold nothing or cannot be had.
bool RendererImpl::DrawPanned(const Camera* cam, const Matrix4& viewProj, int w, int h, uint64_t signature) {
    const int tx = static_cast<int>(std::lround(viewProj[3][0] * float(w) * 0.5f));
    const int ty = static_cast<int>(std::lround(viewProj[3][1] * float(h) * 0.5f));
    const bool fits = pan.valid && pan.signature == signature && pan.width == w + 2 * PanMargin(w, h) &&
                      pan.height == h + 2 * PanMargin(w, h) && std::abs(tx - pan.tx) <= pan.margin &&
                      std::abs(ty - pan.ty) <= pan.margin;
    bool keepOk = false, same = false;
    if (fits) {
        Classify(nullptr, wantPan, false);
        Classify(&pan.signatures, keepPan, false);
        keepOk = keepPan == pan.serials;
        same = keepOk && wantPan == pan.serials;
    }
    if (!(same || (keepOk && frame - pan.builtFrame < kAddGapFrames))) {
        Classify(nullptr, wantPan, false);
        if (wantPan.empty() || !PanTargets(w, h)) return false;
        BuildPan(cam, viewProj, w, h, signature, tx, ty, fits);
    }
    // Composed upside down from here to PresentComposed, in the order of
    // a full drawing: the world, the vignette, the UI.
    VignettePicture(w, h);
    FlipRows(h);
    DrawPanCopy(pan.margin - (tx - pan.tx), pan.margin - (ty - pan.ty), w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, composed.fbo);
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    Scissor(0, 0, w, h);
    glDepthMask(GL_TRUE);
    LiveRects(0, 0, w, h, false);
    ClearLiveDepth(liveNow);
    Scissor(0, 0, w, h);
    const Matrix4 drawn = OnTarget(viewProj);
    DepthPatches(drawn, 0, 0, w, h);
    DrawItems(drawn, false, false);
    glDisable(GL_SCISSOR_TEST);
    // Without depth from here: the overlays lie on the near plane.
    glBindFramebuffer(GL_FRAMEBUFFER, composed.copyFbo);
    ComposeVignette();
    DrawUiItems(w, h, true, false);
    PresentComposed(w, h);
    stats.cacheUsed = stats.panned = true;
    for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
        for (const PassItem& it : *list) ++(it.cached ? stats.cachedRenderers : stats.liveRenderers);
    return true;
}

// Copies the panning picture into the composed frame from (sx, sy) on.
// Both are upside down and in one layout, so the blit is a plain copy.
void RendererImpl::DrawPanCopy(int sx, int sy, int w, int h) {
    const int fy = pan.height - h - sy;  // the view's bottom row in the flipped picture
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pan.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, composed.fbo);
    glBlitFramebuffer(sx, fy, sx + w, fy + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, composed.fbo);
}

}  // namespace eng::gl_detail
