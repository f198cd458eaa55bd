// The window and the OpenGL backend. Only the app (and the windowed tests and
// benchmarks) use this module: the game and the other engine modules see
// cameras and renderer components (engine/render) and never GL or SDL.
//
// Use:
//     auto made = GLWindow::Create(settings);
//     if (!made) { std::fprintf(stderr, "%s\n", made.message.c_str()); return 1; }
//     GLRenderer renderer(*made.window);
//     loop: pump SDL events, hand each to input and to window->HandleEvent;
//           world.Tick(dt); renderer.Render(world);
//           (optionally renderer.SaveScreenshot(path)); window->Swap();
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Render.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

struct GLWindowSettings {
    std::string title = "Swish";
    int width = 1280;  // window size in screen points (the drawable may be larger on high-DPI screens)
    int height = 720;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool fullscreen = false;  // desktop full screen
    bool hidden = false;      // no visible window (tests, benchmarks)
    // Multisampling of the window itself; 0 disables, falls back to 0 when
    // unavailable. Off by default: the renderer anti-aliases the still part
    // of the picture in its own cache (GLRendererDef::cacheSamples), and a
    // multisampled window makes every frame several times dearer on a
    // software rasteriser.
    int msaaSamples = 0;
    // On a software rasteriser, present by copying the back buffer into the
    // window where the platform can, so that it still holds the last frame
    // and the renderer repaints only what changed (see keepsBackBuffer).
    bool keepBackBuffer = true;
    // The OpenGL core version asked for (the shaders are GLSL 3.30, written
    // to port to GLSL ES 3.00).
    int glMajor = 3;
    int glMinor = 3;
};

enum class GLWindowError {
    None,
    NoDisplay,      // no video device at all: run with --headless or under xvfb-run
    ContextTooOld,  // the driver cannot make an OpenGL 3.3 core context
    Failed,         // anything else SDL reported
};

class GLWindow;
namespace gl_detail {
class CopyPresent;
}
struct GLWindowResult {
    std::unique_ptr<GLWindow> window;
    GLWindowError error = GLWindowError::None;
    std::string message;  // one line for the user when window is empty
    explicit operator bool() const { return window != nullptr; }
};

// An SDL window with an OpenGL 3.3 core context (through libepoxy), made
// current on creation. One per process.
class GLWindow {
public:
    static GLWindowResult Create(const GLWindowSettings& settings = {});
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Resizes and F11 (full-screen toggle). Updates world.screen() from the
    // drawable size on a resize. Returns true if the event was the window's.
    bool HandleEvent(const SDL_Event& event, World& world);
    void ToggleFullscreen();
    bool fullscreen() const;
    // Copies the drawable size (pixels) into world.screen().
    void SyncScreen(World& world) const;
    int drawableWidth() const;
    int drawableHeight() const;
    void Swap();
    void SetVsync(bool on);
    // True when Swap leaves the back buffer holding the frame it presented.
    bool keepsBackBuffer() const { return copyPresent_ != nullptr; }
    // Changes whenever the window may have been given new buffers (resized,
    // shown, restored, full screen toggled): what the back buffer held is
    // then not to be trusted.
    uint64_t bufferGeneration() const { return bufferGeneration_; }

    SDL_Window* sdlWindow() const { return window_; }
    const std::string& glVersion() const { return glVersion_; }  // as the driver reports it
    const std::string& glRenderer() const { return glRenderer_; }

private:
    GLWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string glVersion_, glRenderer_;
    bool ownsSdlVideo_ = false;
    std::unique_ptr<gl_detail::CopyPresent> copyPresent_;
    uint64_t bufferGeneration_ = 0;
};

// How the court is lit (art direction: a warm key light from above, a little
// to the right and in front, a sky/floor hemisphere ambient and a cool rim light so round
// things read as round through an orthographic camera).
struct LightingDef {
    Vector3 keyDirection{0.3f, 0.8f, -0.55f};  // towards the light, world space
    Color keyColor{1.0f, 0.95f, 0.86f, 1};
    float keyIntensity = 0.85f;
    Color skyColor{0.62f, 0.66f, 0.78f, 1};     // ambient from above
    Color groundColor{0.42f, 0.32f, 0.24f, 1};  // ambient bounced from the floor
    float ambientIntensity = 0.55f;
    Color rimColor{0.75f, 0.85f, 1.0f, 1};
    float rimIntensity = 0.35f;
    float specularIntensity = 0.35f;
    float vignette = 0.35f;  // darkening at the screen corners, 0..1
};

// How the renderer spends its frame. Most of a court stands still: the
// renderer keeps the renderers that have not changed for a few frames (same
// transform, material, geometry and draw order, under an unchanged camera)
// in an offscreen picture, drawn once and copied into each frame, and draws
// only what moves on top of it.
struct GLRendererDef {
    bool cacheStatic = true;
    // Multisampling of the cached picture (0 disables). It is drawn only when
    // something still changes, so its edges can be smooth at little cost.
    int cacheSamples = 4;
    // A second picture of the still world for a panning camera (off: a
    // panning frame is drawn in full; benchmarks compare the two).
    bool panPicture = true;
    // Meshes of flat faces (boxes, quads) under an orthographic view lit per
    // vertex: the same colours for a fraction of the work per pixel (off:
    // every lit mesh per pixel; the tests compare the two).
    bool vertexLitFlat = true;
    // A frame drawn in full (a new view: a zoom, a perspective follow) is
    // composed offscreen like a panned one, the meshes that lie behind all
    // they overlap (the wall) drawn first without depth, where a software
    // rasteriser takes its fast path (off: drawn straight into the window;
    // the tests compare the two).
    bool composedFull = true;
    // Glyph atlases (one per font, pixel size and outline) not drawn with
    // for this many frames are freed: text that scales passes through
    // many sizes, each with pages of its own.
    int glyphIdleFrames = 600;
};

// What the glyph atlases hold now.
struct GlyphMemory {
    int atlases = 0;
    int pages = 0;
    size_t bytes = 0;  // of the pages' textures
    int64_t made = 0;  // atlases made since the renderer started (again after a sweep too)
};

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int batchedQuads = 0;  // sprites, particles, glyphs and line segments
    int triangles = 0;     // sent to GL this frame (meshes at the level their screen size picked, and the batch)
    int cameras = 0;
    int canvases = 0;
    int vertexLitMeshes = 0;    // lit meshes drawn lit per vertex (GLRendererDef::vertexLitFlat)
    int cachedRenderers = 0;    // drawn from the cached picture this frame
    int liveRenderers = 0;      // drawn afresh this frame
    bool cacheUsed = false;     // the frame started from the cached picture
    bool cacheRebuilt = false;  // ... which was redrawn in this frame
    bool cachePartial = false;  // ... only where it changed
    bool panned = false;        // ... the panning view's picture, at the view's offset
    bool composedFull = false;  // drawn in full, composed offscreen (GLRendererDef::composedFull)
    int backdrops = 0;          // ... of its meshes, drawn first without depth (behind all they overlap)
    bool pictureRepaired =
        false;  // the window kept the last frame: the picture was copied only where live things were or are
    int64_t repairedPixels = 0;  // ... so many pixels
};

namespace gl_detail {
struct RendererImpl;
}

// Draws a World into the window's drawable: every enabled camera by depth
// (viewport rect, clear colour, depth buffer), opaque meshes lit, then the
// blended renderers sorted by sorting layer, order and distance, then the
// screen-space UI canvases. A single full-screen camera's still renderers
// come from the cache of GLRendererDef. GL resources (textures by image id, mesh buffers
// by mesh id and version, glyph atlases per font and pixel size) are cached
// and freed when their source is gone.
class GLRenderer {
public:
    explicit GLRenderer(GLWindow& window, LightingDef lighting = {}, GLRendererDef def = {});
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void Render(World& world);
    // Writes the frame just rendered (call before Swap) as PNG. False, with a
    // log line naming the path, when it cannot be written.
    bool SaveScreenshot(const std::string& path);
    // A clear to the colour, nothing else (benchmark reference frame).
    void Clear(Color c);

    LightingDef& lighting();
    GLRendererDef& settings();
    const RenderStats& stats() const;
    bool fontsLoaded() const;
    GlyphMemory glyphMemory() const;

private:
    std::unique_ptr<gl_detail::RendererImpl> impl_;
};

}  // namespace eng
