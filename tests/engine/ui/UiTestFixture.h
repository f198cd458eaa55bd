// A world with a UI at a chosen screen size, and helpers to build elements
// and drive the pointer in pixels.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui/UI.h"

namespace eng::test {

// Builds UI trees in a world that each test gets afresh, then drives them with pointer events. A
// test makes a canvas, hangs elements below it, and calls the pointer helpers, which queue one
// event and tick the world once, so input goes through the engine's own frame. Results are read
// from the returned components or compared as rectangles within a tolerance.
inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float tol = 1e-3f) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.width, w, tol);
    EXPECT_NEAR(r.height, h, tol);
}

class UiFixture : public ::testing::Test {
protected:
    explicit UiFixture(Screen screen = Screen{2560, 1440}) {
        world.screen() = screen;
        ui = &world.System<UiSystem>();
        input = &world.System<Input>();
    }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* g = world.CreateGameObject(name);
        Canvas* c = g->AddComponent<Canvas>();
        // The default screen is twice this on both axes (2560/1280 = 1440/720 = 2), while pointer
        // helpers take screen pixels.
        c->referenceResolution = {1280, 720};
        c->sortingOrder = sortingOrder;
        return g;
    }
    // The parent must not be null, since its transform is read at once.
    RectTransform* MakeRect(const std::string& name, GameObject* parent, const RectDef& d) {
        GameObject* g = world.CreateGameObject(name, parent->transform());
        RectTransform* rt = g->AddComponent<RectTransform>();
        rt->Apply(d);
        return rt;
    }
    Image* MakeImage(const std::string& name, GameObject* parent, const RectDef& d) {
        return MakeRect(name, parent, d)->gameObject()->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, GameObject* parent, const RectDef& d) {
        Image* img = MakeImage(name, parent, d);
        Button* b = img->gameObject()->AddComponent<Button>();
        // Without a fade, colour checks need not wait out a transition.
        b->colors.fadeDuration = 0;
        return b;
    }

    void Frame() { world.Tick(0.02f); }
    void Press(Vector2 px) {
        input->Queue(InputEvent::TouchDown(px));
        Frame();
    }
    void Move(Vector2 px) {
        input->Queue(InputEvent::TouchMove(px));
        Frame();
    }
    void Release(Vector2 px) {
        input->Queue(InputEvent::TouchUp(px));
        Frame();
    }
    // Press and release fall in separate frames, so a tap advances 0.04 s.
    void Tap(Vector2 px) {
        Press(px);
        Release(px);
    }

    World world;
    UiSystem* ui = nullptr;
    Input* input = nullptr;
};

}  // namespace eng::test
