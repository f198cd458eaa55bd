/*
 * Checks how queued device events turn into per-frame button, key and touch state. Each test puts
 * events into the Input system, ticks the world once per frame, and then reads what that frame
 * shows, so the number and place of the Frame calls is part of what is tested. Mouse, touch and
 * focus events all meet in mouse button 0 and the pointer position, which is why most tests
 * compare that button. The key-name test needs no world and only checks the lookup in both
 * directions.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace eng;

namespace {

// A world with an odd screen size so that pixel and viewport units differ.
class InputFixture : public ::testing::Test {
protected:
    InputFixture() {
        // With 1000 x 500, pixel (100, 50) is viewport (0.1, 0.1); a mix-up of width and height
        // would give (0.2, 0.05).
        world.screen() = Screen{1000, 500};
        input = &world.System<Input>();
    }
    void Frame() { world.Tick(0.02f); }

    World world;
    Input* input = nullptr;
};

// The three flags of one button or key, read in the same frame. A press frame is {1, 1, 0}, a hold
// {0, 1, 0}, a release {0, 0, 1} and idle {0, 0, 0}: held is already false in the frame of the
// release.
struct Edges {
    bool down, held, up;
    bool operator==(const Edges&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Edges;
// otherwise a failure prints raw bytes.
void PrintTo(const Edges& e, std::ostream* os) {
    *os << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}

// The braces fill Edges by position, so the calls must keep the order down, held, up; a swap would
// still compile.
Edges Button0(const Input& in) { return {in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0)}; }
Edges KeyEdges(const Input& in, KeyCode k) { return {in.GetKeyDown(k), in.GetKey(k), in.GetKeyUp(k)}; }

}  // namespace

TEST_F(InputFixture, MousePressHoldReleaseAreEdgesOfWholeFrames) {
    input->Queue(InputEvent::MouseDown({100, 50}));
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{true, true, false}));
    EXPECT_TRUE(input->anyKeyDown());
    EXPECT_EQ(input->mousePosition(), Vector2(100, 50));
    EXPECT_EQ(input->mouseViewportPosition(), Vector2(0.1f, 0.1f));

    // Nothing is queued here: the hold persists by itself, while the down edge lasts one frame.
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, true, false}));
    EXPECT_FALSE(input->anyKeyDown());

    input->Queue(InputEvent::MouseMove({300, 200}));
    // A move is no edge, so it shares the frame with the release that follows it.
    input->Queue(InputEvent::MouseUp({300, 200}));
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
    EXPECT_FALSE(input->pointerCanceled());
    EXPECT_EQ(input->mousePosition(), Vector2(300, 200));

    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, false}));
}

// Everything of a quick tap or key stroke can arrive before one frame; the
// game must still see a press frame and then a release frame.
TEST_F(InputFixture, PressAndReleaseQueuedTogetherSpreadOverTwoFrames) {
    input->Queue(InputEvent::MouseDown({10, 10}));
    input->Queue(InputEvent::MouseUp({10, 10}));
    input->Queue(InputEvent::KeyDown(KeyCode::Escape));  // queued after the release: waits with it
    // Button 0 already has its press in this frame, so the queue stops at the release. Escape
    // stays behind it, which keeps events in the order they arrived.
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{true, true, false}));
    EXPECT_EQ(KeyEdges(*input, KeyCode::Escape), (Edges{false, false, false}));
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
    EXPECT_EQ(KeyEdges(*input, KeyCode::Escape), (Edges{true, true, false}));
    EXPECT_EQ(input->queuedCount(), 0u);

    // Escape is held at this point, so up, down, up are three edges of one key and need three
    // frames.
    input->Queue(InputEvent::KeyUp(KeyCode::Escape));
    input->Queue(InputEvent::KeyDown(KeyCode::Escape));
    input->Queue(InputEvent::KeyUp(KeyCode::Escape));
    Frame();
    EXPECT_EQ(KeyEdges(*input, KeyCode::Escape), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(KeyEdges(*input, KeyCode::Escape), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(KeyEdges(*input, KeyCode::Escape), (Edges{false, false, true}));
}

TEST_F(InputFixture, EdgesOfDifferentButtonsShareAFrame) {
    input->Queue(InputEvent::MouseDown({10, 10}, 0));
    input->Queue(InputEvent::MouseDown({10, 10}, 1));
    input->Queue(InputEvent::KeyDown(KeyCode::Space));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButtonDown(1));
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(input->GetKey(KeyCode::Return));
}

TEST_F(InputFixture, ATouchDrivesMouseButtonZeroAndThePointer) {
    // 77 is the device's id for the finger. The touch reports its own small fingerId instead,
    // starting at 0.
    input->Queue(InputEvent::TouchDown({400, 100}, 77));
    Frame();
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Button0(*input), (Edges{true, true, false}));
    EXPECT_EQ(input->mousePosition(), Vector2(400, 100));
    EXPECT_FALSE(input->mousePresent());

    // Both moves fall into one frame and add up: from (400, 100) to (430, 80) the delta is (30,
    // -20), not just the last move's (20, -10).
    input->Queue(InputEvent::TouchMove({410, 90}, 77));
    input->Queue(InputEvent::TouchMove({430, 80}, 77));
    Frame();
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input->GetTouch(0).deltaPosition, Vector2(30, -20));
    EXPECT_EQ(input->mousePosition(), Vector2(430, 80));

    Frame();
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input->GetTouch(0).deltaPosition, Vector2(0, 0));

    input->Queue(InputEvent::TouchUp({430, 80}, 77));
    Frame();
    ASSERT_EQ(input->touchCount(), 1);  // listed for the frame of its end
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputFixture, SecondFingerKeepsButtonHeldUntilTheLastLifts) {
    input->Queue(InputEvent::TouchDown({100, 100}, 5));
    Frame();
    input->Queue(InputEvent::TouchDown({800, 400}, 9));
    Frame();
    ASSERT_EQ(input->touchCount(), 2);
    EXPECT_EQ(input->GetTouch(1).fingerId, 1);
    EXPECT_EQ(Button0(*input), (Edges{false, true, false}));  // no second down edge
    EXPECT_EQ(input->mousePosition(), Vector2(100, 100));     // still the first finger

    input->Queue(InputEvent::TouchUp({100, 100}, 5));
    // The second finger is still down, so the button stays held. The lifted touch is listed for
    // this frame, and the extra Frame below drops it before the next finger lands.
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, true, false}));
    Frame();
    // The freed finger id is handed out again, the lowest free one.
    input->Queue(InputEvent::TouchDown({200, 200}, 6));
    Frame();
    // Index and fingerId differ here: the finger with id 1 has moved up to index 0, and the new
    // one sits at index 1 with the freed id 0.
    EXPECT_EQ(input->GetTouch(1).fingerId, 0);

    input->Queue(InputEvent::TouchUp({800, 400}, 9));
    input->Queue(InputEvent::TouchUp({200, 200}, 6));
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
}

// A drag held when the window loses focus must not stick, and must not read
// as a real release either.
TEST_F(InputFixture, FocusLossReleasesEverythingHeldAsCanceled) {
    input->Queue(InputEvent::TouchDown({500, 250}, 1));
    input->Queue(InputEvent::KeyDown(KeyCode::Space));
    Frame();
    // A second frame gets past the press, so that the focus loss meets a plain hold.
    Frame();
    input->Queue(InputEvent::FocusLost());
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
    EXPECT_TRUE(input->pointerCanceled());
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(KeyEdges(*input, KeyCode::Space), (Edges{false, false, true}));

    // The device's late release of the lost finger changes nothing.
    input->Queue(InputEvent::TouchUp({500, 250}, 1));
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, false}));
    EXPECT_EQ(input->touchCount(), 0);
    EXPECT_FALSE(input->pointerCanceled());

    // The same with a mouse, which has no touch entry: pointerCanceled is then the sign that the
    // release was not a real one.
    input->Queue(InputEvent::MouseDown({1, 1}));
    Frame();
    input->Queue(InputEvent::FocusLost());
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
    EXPECT_TRUE(input->pointerCanceled());
}

TEST_F(InputFixture, FocusLossInThePressFrameWaitsForTheNextFrame) {
    input->Queue(InputEvent::MouseDown({1, 1}));
    input->Queue(InputEvent::FocusLost());
    // Canceling at once would put press and release of button 0 into one frame, so the focus loss
    // waits in the queue like an ordinary release.
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(Button0(*input), (Edges{false, false, true}));
    EXPECT_TRUE(input->pointerCanceled());
}

TEST(KeyNames, RoundTripAndAliases) {
    // Value 0 is left out and Count is only the end marker. A key added to the enum without a name
    // that reads back to it fails here.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    // Lookup ignores case and accepts aliases such as back and enter. A name it does not know
    // gives an empty optional, not a default key.
    EXPECT_EQ(KeyFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(KeyFromName("back"), KeyCode::Escape);
    EXPECT_EQ(KeyFromName("ENTER"), KeyCode::Return);
    EXPECT_EQ(KeyFromName("F11"), KeyCode::F11);
    EXPECT_EQ(KeyFromName("7"), KeyCode::Alpha7);
    EXPECT_FALSE(KeyFromName("none").has_value());
    EXPECT_FALSE(KeyFromName("f13").has_value());
    EXPECT_FALSE(KeyFromName("").has_value());
}
