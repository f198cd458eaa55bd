// The OpenGL 3.3 core backend: the renderer's frame (detail/Renderer.h
// tells where each of its steps lives) and the public face of GL.h.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/gl/GL.h"
#include "engine/gl/detail/Renderer.h"

namespace eng {
namespace gl_detail {

void RendererImpl::Init() {
    clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    prog.Init();
    res.Init();
    Batch::Setup setup;
    setup.program = prog.batch;
    setup.viewProjLoc = prog.batchViewProj, setup.texLoc = prog.batchTex, setup.tileULoc = prog.batchTileU;
    setup.whiteTex = res.whiteTex, setup.sampler = res.samplerBatch;
    setup.pictures[0] = &cache.color, setup.pictures[1] = &pan.color;
    setup.shadeProgram = prog.shade, setup.shadeViewProjLoc = prog.shadeViewProj;
    setup.stats = &stats;
    batch.Init(setup);
    // One depth test for every pass (meshes, sprites, text, UI), set
    // once: each depth function is another compiled variant of the same
    // shader on a software rasteriser.
    glDepthFunc(GL_LEQUAL);
}

RendererImpl::~RendererImpl() { FreeCacheTargets(); }

void RendererImpl::PruneTracks() {
    for (auto it = tracks.begin(); it != tracks.end();)
        it = it->second.seenFrame + 1 < frame ? tracks.erase(it) : std::next(it);
}

void RendererImpl::Render(World& world) {
    stats = RenderStats{};
    ++frame;
    fonts.BeginFrame(frame);
    if (frame % 120 == 0) {
        res.Sweep();
        fonts.Sweep(static_cast<uint64_t>(std::max(0, def.glyphIdleFrames)));
    }
    window.SyncScreen(world);
    const int w = window.drawableWidth(), h = window.drawableHeight();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    const auto cams = Camera::AllCameras(world);
    // Black outside the cameras' viewports; skipped when the first camera
    // clears the whole screen anyway (every clear is a full pass in
    // software GL).
    const bool covered = !cams.empty() && cams[0]->clearFlags == Camera::ClearFlags::SolidColor &&
                         cams[0]->rect.x <= 0 && cams[0]->rect.y <= 0 && cams[0]->rect.xMax() >= 1 &&
                         cams[0]->rect.yMax() >= 1;
    if (!covered) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The still picture serves one camera that fills the screen (the
    // game's case); several cameras are drawn in full.
    const bool cacheable = def.cacheStatic && covered && cams.size() == 1;
    bool overlaysDone = false;
    for (Camera* cam : cams) overlaysDone = DrawCamera(world, cam, w, h, cacheable) || overlaysDone;
    if (overlaysDone) {
        glDisable(GL_SCISSOR_TEST);
        if (frame % 120 == 0) PruneTracks();
        return;
    }
    if (!cams.empty()) DrawVignette(w, h);
    if (frame % 120 == 0) PruneTracks();
    glEnable(GL_BLEND);
    DrawUi(world, w, h);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace gl_detail

// ---------------------------------------------------------------- GLRenderer
GLRenderer::GLRenderer(GLWindow& window, LightingDef lighting, GLRendererDef def)
    : impl_(std::make_unique<gl_detail::RendererImpl>(window, lighting, def)) {
    impl_->Init();
}

GLRenderer::~GLRenderer() = default;

void GLRenderer::Render(World& world) {
    // Bodies (and what rides on them) at their poses between physics steps.
    StepInterpolation::DrawScope drawnPoses(world);
    impl_->Render(world);
}

void GLRenderer::Clear(Color c) {
    impl_->held.frame = 0;  // the window no longer holds a frame of the picture
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, impl_->window.drawableWidth(), impl_->window.drawableHeight());
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

LightingDef& GLRenderer::lighting() { return impl_->lighting; }
GLRendererDef& GLRenderer::settings() { return impl_->def; }
const RenderStats& GLRenderer::stats() const { return impl_->stats; }
bool GLRenderer::fontsLoaded() const { return impl_->fonts.ok(); }
GlyphMemory GLRenderer::glyphMemory() const {
    const auto& f = impl_->fonts;
    return {f.atlasCount(), f.pageCount(), f.pageBytes(), f.atlasesMade()};
}

bool GLRenderer::SaveScreenshot(const std::string& path) {
    const int w = impl_->window.drawableWidth(), h = impl_->window.drawableHeight();
    if (w <= 0 || h <= 0) {
        Log::Error("render", "screenshot " + path + ": the window has no drawable area");
        return false;
    }
    auto& buf = impl_->screenshot;
    buf.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    // The picture is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < buf.size(); i += 4) buf[i] = 255;
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 4, buf.data(), w * 4)) {
        Log::Error("render", "cannot write screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace eng
