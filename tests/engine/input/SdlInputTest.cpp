/*
 * Checks the step from SDL events to the Input system. Helpers build SDL events by hand,
 * FeedSdlEvent translates and queues them, and a tick makes the result readable. What matters is
 * the translation: SDL's top-left origin becomes bottom-left, touches are scaled from 0..1 to
 * pixels, and SDL's duplicates and key repeats must not count as presses.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/SdlInput.h"

using namespace eng;

namespace {

// No SDL window here: SDL_GetWindowFromID finds none, so window points are
// taken as drawable pixels and only the y flip applies.
class SdlFeed : public ::testing::Test {
protected:
    SdlFeed() {
        world.screen() = Screen{1000, 500};
        input = &world.System<Input>();
    }
    void Frame() { world.Tick(0.02f); }
    // An SDL_Event is a union, so the type must belong to the member that is filled in. The which
    // field names the source device and marks the mouse events that SDL makes from touches.
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, with y growing downwards.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    World world;
    Input* input = nullptr;
};

}  // namespace

TEST_F(SdlFeed, MouseCoordinatesFlipToABottomLeftOrigin) {
    FeedSdlEvent(*input, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    // y becomes 500 - 50 = 450, and x stays as it is.
    EXPECT_EQ(input->mousePosition(), Vector2(100, 450));
    EXPECT_TRUE(input->mousePresent());

    // The right button is not held, so this release has no effect and does not push the press
    // after it into a later frame.
    FeedSdlEvent(*input, MouseButton(SDL_MOUSEBUTTONUP, 100, 50, 0, SDL_BUTTON_RIGHT));
    FeedSdlEvent(*input, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, 0, SDL_BUTTON_RIGHT));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(1));
    EXPECT_TRUE(input->GetMouseButton(0));
}

TEST_F(SdlFeed, TouchesUseNormalisedCoordinatesAndSynthesisedMouseIsDropped) {
    FeedSdlEvent(*input, Finger(SDL_FINGERDOWN, 0.25f, 0.1f, 123456789));
    // SDL's own mouse copy of the touch must not press a second time.
    FeedSdlEvent(*input, MouseButton(SDL_MOUSEBUTTONDOWN, 250, 50, SDL_TOUCH_MOUSEID));
    Frame();
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    // x = 0.25 * 1000 = 250 and y = (1 - 0.1) * 500 = 450.
    EXPECT_EQ(input->GetTouch(0).position, Vector2(250, 450));
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_FALSE(input->mousePresent());

    FeedSdlEvent(*input, Finger(SDL_FINGERUP, 0.25f, 0.1f, 123456789));
    // The copied release must be dropped as well; the empty queue below shows that nothing was
    // left waiting.
    FeedSdlEvent(*input, MouseButton(SDL_MOUSEBUTTONUP, 250, 50, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_EQ(input->queuedCount(), 0u);
}

TEST_F(SdlFeed, KeysMapAndRepeatsAreNotPresses) {
    // The Back key of Android arrives as Escape, so the game handles one key for both.
    FeedSdlEvent(*input, Key(SDL_KEYDOWN, SDLK_AC_BACK));
    Frame();
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Escape));
    // An auto-repeat leaves the key held without a new down edge.
    FeedSdlEvent(*input, Key(SDL_KEYDOWN, SDLK_AC_BACK, 1));
    Frame();
    EXPECT_FALSE(input->GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input->GetKey(KeyCode::Escape));

    EXPECT_EQ(KeyFromSdl(SDLK_F11), KeyCode::F11);
    EXPECT_EQ(KeyFromSdl(SDLK_q), KeyCode::Q);
    EXPECT_EQ(KeyFromSdl(SDLK_7), KeyCode::Alpha7);
    EXPECT_EQ(KeyFromSdl(SDLK_KP_ENTER), KeyCode::Return);
    // A key with no mapping gives None.
    EXPECT_EQ(KeyFromSdl(SDLK_CAPSLOCK), KeyCode::None);
}

TEST_F(SdlFeed, WindowFocusLossReleasesTheHeldPointer) {
    FeedSdlEvent(*input, MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Frame();
    // A focus loss is a window event with a sub-type, so both fields must be set.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    FeedSdlEvent(*input, e);
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_TRUE(input->pointerCanceled());
}
