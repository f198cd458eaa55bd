/*
 * Opens an SDL window with an OpenGL core context, and reports failure as an error kind plus a
 * message rather than by throwing. Creation goes from the video subsystem to the window, the
 * context and a version check, and each stage needs the one before it. A half-built window is
 * handed to the destructor on every failure, which undoes only what was reached. Afterwards events
 * keep the world's screen size in step with the drawable and advance a buffer generation, and
 * frames leave either through the copying presenter or through SDL's swap.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "engine/gl/GL.h"
#include "engine/gl/detail/CopyPresent.h"

namespace eng {
namespace {

std::string NoDisplayMessage(const char* why) {
    return std::string("no display available (") + why +
           "): run with --headless, or under a virtual display with xvfb-run -a";
}

// Asks the driver for any context at all, to name what it offers.
std::string OfferedVersion(SDL_Window* w) {
    // Clearing the attributes drops the version and profile request that has just failed, so the
    // driver is free to answer with its default context. SDL makes the new context current, which
    // glGetString needs.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext probe = SDL_GL_CreateContext(w);
    if (!probe) return "none";
    const GLubyte* v = glGetString(GL_VERSION);
    // The text is copied before the context that owns it is deleted.
    std::string out = v ? reinterpret_cast<const char*>(v) : "unknown";
    SDL_GL_DeleteContext(probe);
    return out;
}

// SDL keeps these attributes globally and reads them while creating the window and the context, so
// they must be set before both. The reset stops values from an earlier attempt leaking into this
// one.
void SetContextAttributes(const GLWindowSettings& s, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, s.glMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, s.glMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

GLWindowResult GLWindow::Create(const GLWindowSettings& s) {
    GLWindowResult result;
    // Holding the window here from the start means each early return destroys whatever has been
    // created so far.
    std::unique_ptr<GLWindow> win(new GLWindow());
    // If the video subsystem is already running, ownership is not taken and the destructor leaves
    // it up for whoever started it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            result.error = GLWindowError::NoDisplay;
            result.message = NoDisplayMessage(SDL_GetError());
            return result;
        }
        win->ownsSdlVideo_ = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "dummy") {
        result.error = GLWindowError::NoDisplay;
        result.message = NoDisplayMessage("the dummy video driver has no OpenGL");
        return result;  // ~GLWindow quits the subsystem
    }
    // With no display SDL falls back to its offscreen driver: a window nobody
    // sees. Only a caller that asks for it by name (tests, benchmarks) gets it.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen" && !(asked && std::string(asked) == "offscreen")) {
        result.error = GLWindowError::NoDisplay;
        result.message = NoDisplayMessage("no window system to show a window on");
        return result;
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // Multisampling is a nicety: drop it when the visual cannot have it.
    for (int samples : {s.msaaSamples, 0}) {
        // The pixel format is fixed when the window is created, so each sample count needs a new
        // window and not just a new context. With msaaSamples 4 the attempts are 4, then 0; with 0
        // the first attempt is also the last.
        SetContextAttributes(s, samples);
        win->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                        s.height, flags);
        if (win->window_) {
            win->context_ = SDL_GL_CreateContext(win->window_);
            // On the last attempt a window without a context is kept, because OfferedVersion needs
            // a window to probe with.
            if (win->context_ || samples == 0) break;
            SDL_DestroyWindow(win->window_);
            win->window_ = nullptr;
        }
        if (samples == 0) break;
    }
    if (!win->window_) {
        result.error = GLWindowError::Failed;
        result.message = std::string("cannot open a window: ") + SDL_GetError();
        return result;
    }
    const std::string needed = std::to_string(s.glMajor) + "." + std::to_string(s.glMinor);
    if (!win->context_) {
        const std::string offered = OfferedVersion(win->window_);
        result.error = GLWindowError::ContextTooOld;
        result.message = "OpenGL " + needed + " core profile is needed; the driver offers " + offered +
                         " (update the graphics driver, or run with --headless)";
        return result;
    }
    // Both the version query and glGetString below answer for the current context.
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // The version is compared as one number, ten times the major plus the minor: a request for 3.3
    // gives 33, so a 3.2 context (32) is refused and 4.1 (41) passes.
    if (epoxy_gl_version() < s.glMajor * 10 + s.glMinor) {
        const GLubyte* v = glGetString(GL_VERSION);
        result.error = GLWindowError::ContextTooOld;
        result.message = "OpenGL " + needed + " core profile is needed; the driver offers " +
                         (v ? reinterpret_cast<const char*>(v) : "unknown") +
                         " (update the graphics driver, or run with --headless)";
        return result;
    }
    if (const GLubyte* v = glGetString(GL_VERSION)) win->glVersion_ = reinterpret_cast<const char*>(v);
    if (const GLubyte* r = glGetString(GL_RENDERER)) win->glRenderer_ = reinterpret_cast<const char*>(r);
    // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
    win->SetVsync(s.vsync);
    // Reads glRenderer_, so it must come after that string is filled. When no presenter is made,
    // Swap uses SDL's own swap.
    if (s.keepBackBuffer && gl_detail::IsSoftwareRenderer(win->glRenderer_.c_str()))
        win->copyPresent_ = gl_detail::CopyPresent::Make(win->window_);
    result.window = std::move(win);
    return result;
}

GLWindow::~GLWindow() {
    // The presenter was made from the window, so it goes first, while window and context still
    // exist; the context goes before its window and the subsystem last. The checks allow for
    // creation having stopped part way.
    copyPresent_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsSdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLWindow::SetVsync(bool on) {
    if (!on) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

// Measured in pixels, not window units: with highDpi on a display scaled by two, a window 800
// units wide can report 1600.
int GLWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GLWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GLWindow::SyncScreen(World& world) const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // An empty drawable leaves the world's last usable size in place, so nothing downstream sees a
    // zero width or height.
    if (w > 0 && h > 0) world.screen() = Screen{w, h};
}

bool GLWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GLWindow::ToggleFullscreen() {
    ++bufferGeneration_;
    // The flags are read before the change, so the current mode picks its opposite; 0 means
    // windowed.
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Returns true when the screen size was synced, which tells the caller it may have changed. Other
// window events can still advance the generation while returning false.
bool GLWindow::HandleEvent(const SDL_Event& e, World& world) {
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
        // Whatever may have given the window new buffers: the next frame is drawn whole.
        switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED: ++bufferGeneration_; break;
            default: break;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            SyncScreen(world);
            return true;
        }
        return false;
    }
    // Key repeats are skipped, or holding F11 would flip the mode over and over.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        ToggleFullscreen();
        SyncScreen(world);
        return true;
    }
    return false;
}

void GLWindow::Swap() {
    if (copyPresent_) {
        // The size is read afresh for each frame, so a resize needs no notice to the presenter.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        copyPresent_->Present(w, h);
        return;
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace eng
