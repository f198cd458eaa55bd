// Kept apart from the rest of the backend: the GLX header brings in Xlib,
// whose macros (None, Bool, Status...) clash with ordinary C++ names.
#include "engine/gl/detail/CopyPresent.h"

#include <SDL.h>

#include <cstring>

#if defined(__linux__) && __has_include(<epoxy/glx.h>)
#include <epoxy/glx.h>
#define SWISH_HAS_GLX 1
#endif

namespace eng::gl_detail {

bool IsSoftwareRenderer(const char* r) {
    return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "swrast"));
}

std::unique_ptr<CopyPresent> CopyPresent::Make(SDL_Window* window) {
#ifdef SWISH_HAS_GLX
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) return nullptr;
    GLXContext ctx = glXGetCurrentContext();
    Display* dpy = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!ctx || !dpy || !drawable) return nullptr;
    int screen = 0;
    if (glXQueryContext(dpy, ctx, GLX_SCREEN, &screen) != Success) return nullptr;
    if (!epoxy_has_glx_extension(dpy, screen, "GLX_MESA_copy_sub_buffer")) return nullptr;
    std::unique_ptr<CopyPresent> p(new CopyPresent());
    p->display_ = dpy;
    p->drawable_ = drawable;
    return p;
#else
    (void)window;
    return nullptr;
#endif
}

CopyPresent::~CopyPresent() = default;

void CopyPresent::Present(int width, int height) {
#ifdef SWISH_HAS_GLX
    // Flushes the context first, as a swap would.
    glXCopySubBufferMESA(static_cast<Display*>(display_), drawable_, 0, 0, width, height);
#else
    (void)width, (void)height;
#endif
}

}  // namespace eng::gl_detail
