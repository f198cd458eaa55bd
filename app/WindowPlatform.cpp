/*
 * Runs the game in an SDL window drawn with OpenGL. The factory creates the window and hands it to
 * the platform object, which the frame loop then calls in turn: events into the world, the
 * measured frame time, the draw and swap. While replay controls are set, input goes to them in
 * place of the world.
 */
#include <SDL.h>

#include "app/Platform.h"
#include "engine/gl/GL.h"
#include "engine/input/SdlInput.h"

namespace app {
namespace {

// A real window: SDL events feed input and the window, frames advance by the
// measured wall-clock time (capped so a stall does not fast-forward the game).
class WindowPlatform final : public Platform {
public:
    // renderer_ is built from *window_, so window_ must stay declared before it: members are
    // initialised in declaration order and destroyed in reverse, the renderer first.
    WindowPlatform(std::unique_ptr<eng::GLWindow> window, eng::World& world)
        : window_(std::move(window)), renderer_(*window_) {
        window_->SyncScreen(world);
        last_ = SDL_GetPerformanceCounter();
    }

    bool PumpEvents(eng::World& world) override {
        bool open = true;
        SDL_Event e;
        auto& input = world.System<eng::Input>();
        while (SDL_PollEvent(&e)) {
            // Only noted here: the rest of the queue is still drained before the result is
            // returned.
            if (e.type == SDL_QUIT) open = false;
            if (window_->HandleEvent(e, world)) continue;
            if (replay_) {
                // The controls' world gets the current window size before the event is fed in.
                replay_->world().screen() = world.screen();
                eng::FeedSdlEvent(*replay_, e);
                continue;
            }
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SendApplicationFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SendApplicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world.SendApplicationPause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) world.SendApplicationPause(false);
            }
            if (e.type == SDL_APP_WILLENTERBACKGROUND) world.SendApplicationPause(true);
            if (e.type == SDL_APP_DIDENTERFOREGROUND) world.SendApplicationPause(false);
            eng::FeedSdlEvent(input, e);
        }
        return open;
    }

    float FrameDelta() override {
        const uint64_t now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = now;
        // A stall of 0.25 s advances the game by 0.1 s; the rest is dropped, as last_ has already
        // moved on.
        return static_cast<float>(dt > 0.1 ? 0.1 : dt);
    }

    bool Present(eng::World& world, const std::string& screenshotPath) override {
        renderer_.Render(world);
        bool ok = true;
        if (!screenshotPath.empty()) {
            // Has to come before the swap, after which the contents of the back buffer are
            // undefined.
            ok = renderer_.SaveScreenshot(screenshotPath);
            if (!ok) std::fprintf(stderr, "swish: --screenshot: cannot write %s\n", screenshotPath.c_str());
        }
        window_->Swap();
        return ok;
    }

    bool headless() const override { return false; }
    void SteerReplay(eng::Input* controls) override { replay_ = controls; }

private:
    std::unique_ptr<eng::GLWindow> window_;
    eng::GLRenderer renderer_;
    uint64_t last_ = 0;
    eng::Input* replay_ = nullptr;
};

}  // namespace

// Of the options only the size is used. *exitCode is written on failure alone, so the caller sets
// it beforehand.
std::unique_ptr<Platform> MakeWindowPlatform(const Options& o, eng::World& world, int* exitCode) {
    eng::GLWindowSettings s;
    s.width = o.width;
    s.height = o.height;
    auto made = eng::GLWindow::Create(s);
    if (!made) {
        std::fprintf(stderr, "swish: %s\n", made.message.c_str());
        if (made.error == eng::GLWindowError::NoDisplay)
            std::fprintf(stderr,
                         "swish: no display: run with --headless, or under a virtual display: xvfb-run -a swish\n");
        *exitCode = 1;
        return nullptr;
    }
    return std::make_unique<WindowPlatform>(std::move(made.window), world);
}

}  // namespace app
