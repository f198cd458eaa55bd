/*
 * Translates SDL events into the engine's own InputEvents. FeedSdlEvent picks the event type, has
 * the helpers convert positions, buttons and key symbols, and queues at most one InputEvent per
 * call. Nothing is remembered between calls, so the order in which SDL events are fed is the order
 * Input receives them. Positions are converted with the Screen size at the time of the call.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

namespace eng {

KeyCode KeyFromSdl(int sym) {
    // SDL numbers these symbols consecutively, so an offset is enough: SDLK_c is two past SDLK_a
    // and becomes A + 2. KeyCode must keep its letters, digits and function keys in unbroken runs
    // for these three lines to hold.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        default: return KeyCode::None;
    }
}

namespace {

// Window points (top-down) to drawable pixels (bottom-up). On a high-DPI
// display the drawable has more pixels than the window has points.
Vector2 WindowToScreen(const Input& input, Uint32 windowId, int x, int y) {
    // In an 800x600 window with a 1600x1200 drawable both scales are 2, so the point (100, 50)
    // becomes (200, 1100). If the window is not found or has no size, the scale stays 1 and only y
    // is flipped.
    const Screen& screen = input.world().screen();
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(screen.width) / static_cast<float>(ww);
            sy = static_cast<float>(screen.height) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(screen.height) - static_cast<float>(y) * sy};
}

// Buttons other than these three give -1, which the caller drops before anything is queued.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

Vector2 TouchToScreen(const Input& input, float nx, float ny) {
    // The input already runs from 0 to 1, so no window lookup is needed. Only y is flipped: ny
    // 0.25 on a screen 1000 pixels high becomes 750.
    const Screen& screen = input.world().screen();
    return {nx * static_cast<float>(screen.width), (1.0f - ny) * static_cast<float>(screen.height)};
}

}  // namespace

void FeedSdlEvent(Input& input, const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            input.Queue(InputEvent::MouseMove(WindowToScreen(input, e.motion.windowID, e.motion.x, e.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const int b = MouseButtonIndex(e.button.button);
            if (b < 0) return;
            const Vector2 p = WindowToScreen(input, e.button.windowID, e.button.x, e.button.y);
            input.Queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(p, b) : InputEvent::MouseUp(p, b));
            return;
        }
        case SDL_FINGERDOWN:
            // The finger id goes along with down, motion and up alike, so that the events of one
            // finger can be matched when several touch at once.
            input.Queue(InputEvent::TouchDown(TouchToScreen(input, e.tfinger.x, e.tfinger.y), e.tfinger.fingerId));
            return;
        case SDL_FINGERMOTION:
            input.Queue(InputEvent::TouchMove(TouchToScreen(input, e.tfinger.x, e.tfinger.y), e.tfinger.fingerId));
            return;
        case SDL_FINGERUP:
            input.Queue(InputEvent::TouchUp(TouchToScreen(input, e.tfinger.x, e.tfinger.y), e.tfinger.fingerId));
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;  // held keys are state, not a stream of presses
            const KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            input.Queue(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Queue(InputEvent::FocusLost());
            return;
        // Going to the background is passed on as the same event as a window losing focus, so
        // Input has one case to handle.
        case SDL_APP_WILLENTERBACKGROUND: input.Queue(InputEvent::FocusLost()); return;
        default: return;
    }
}

}  // namespace eng
