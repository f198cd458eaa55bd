// Presenting a frame by copying the back buffer into the window.
#pragma once

#include <memory>

struct SDL_Window;

namespace eng::gl_detail {

// A software rasteriser draws into a back buffer in ordinary memory; where
// the platform lets us copy it into the window without a swap
// (GLX_MESA_copy_sub_buffer leaves the back buffer as it was), the next
// frame can start from the last one and repaint only what changed, instead
// of refilling every pixel. On a GPU a swap is cheaper than anything this
// saves, so this is for software renderers only.
class CopyPresent {
public:
    // Null when the window's context is not on GLX or lacks the extension.
    static std::unique_ptr<CopyPresent> Make(SDL_Window* window);
    ~CopyPresent();
    void Present(int width, int height);

private:
    CopyPresent() = default;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

// True for the renderer strings of Mesa's software rasterisers.
bool IsSoftwareRenderer(const char* glRenderer);

}  // namespace eng::gl_detail
