// Pointer, touch and key state per frame, and the scripted input source.
//
// Every source (SDL in the window, a script in tests and headless runs) turns
// what happened into plain InputEvents and hands them to Input::Queue. At the
// start of each frame Input applies the queued events, so the game sees a
// press, a hold and a release as edges of whole frames, the way a phone
// engine reports them: GetMouseButtonDown is true for exactly one frame.
//
// Coordinates are screen pixels of World::screen(), origin at the BOTTOM left,
// y up. Scripts use viewport units instead: (0, 0) bottom left, (1, 1) top right.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {

// Keys the game and the app read. The phone's back button arrives as Escape.
// Laid out by hand: the function, letter and digit keys a line each.
// clang-format off
enum class KeyCode {
    None,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};
// clang-format on

// Lower-case name used by input scripts ("escape", "space", "f11", "a", "7", ...).
std::string_view KeyName(KeyCode key);
// Case-insensitive; also accepts "enter" for Return and "back" for Escape.
std::optional<KeyCode> KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // small index, the lowest free one when the touch began
    Vector2 position{0};       // screen pixels, bottom-left origin
    Vector2 deltaPosition{0};  // pixels moved since the previous frame (0 in Began)
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerSource { Mouse, Touch };

// One thing that happened at an input device.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, FocusLost };
    Type type = Type::PointerMove;
    PointerSource source = PointerSource::Mouse;
    Vector2 position{0};  // screen pixels, bottom-left origin (pointer events)
    int button = 0;       // mouse button: 0 left, 1 right, 2 middle
    int64_t touchId = 0;  // the device's id of a finger (any value, stable while it touches)
    KeyCode key = KeyCode::None;

    static InputEvent MouseDown(Vector2 pos, int button = 0) {
        return {Type::PointerDown, PointerSource::Mouse, pos, button, 0, KeyCode::None};
    }
    static InputEvent MouseMove(Vector2 pos) {
        return {Type::PointerMove, PointerSource::Mouse, pos, 0, 0, KeyCode::None};
    }
    static InputEvent MouseUp(Vector2 pos, int button = 0) {
        return {Type::PointerUp, PointerSource::Mouse, pos, button, 0, KeyCode::None};
    }
    static InputEvent TouchDown(Vector2 pos, int64_t id = 0) {
        return {Type::PointerDown, PointerSource::Touch, pos, 0, id, KeyCode::None};
    }
    static InputEvent TouchMove(Vector2 pos, int64_t id = 0) {
        return {Type::PointerMove, PointerSource::Touch, pos, 0, id, KeyCode::None};
    }
    static InputEvent TouchUp(Vector2 pos, int64_t id = 0) {
        return {Type::PointerUp, PointerSource::Touch, pos, 0, id, KeyCode::None};
    }
    static InputEvent KeyDown(KeyCode k) { return {Type::KeyDown, PointerSource::Mouse, {0, 0}, 0, 0, k}; }
    static InputEvent KeyUp(KeyCode k) { return {Type::KeyUp, PointerSource::Mouse, {0, 0}, 0, 0, k}; }
    static InputEvent FocusLost() { return {Type::FocusLost, PointerSource::Mouse, {0, 0}, 0, 0, KeyCode::None}; }
};

// The input state of one world, sampled once per frame in BeginFrame.
//
// Events are applied in the order they were queued. One frame never holds two
// edges of the same button, finger or key: a release queued after a press of
// the same frame waits for the next frame (and so does everything queued after
// it), so a quick tap is still a press in one frame and a release in the next
// and no game code misses it. The alternative, applying everything and
// reporting down and up in one frame, loses taps for code that reads only
// "went down this frame, and is it still held".
//
// Touches also drive mouse button 0: it goes down when the first finger
// touches and up when the last finger lifts, and mousePosition follows the
// first touch. The game may read either.
//
// Focus loss releases everything that is held: mouse buttons and keys report
// their up edge and touches end as Canceled; pointerCanceled() tells a
// release of that kind from a real one, so that a button held across a focus
// loss does not click and a drag never sticks.
class Input final : public WorldSystem {
public:
    explicit Input(World& world) : world_(world) {}

    void Queue(const InputEvent& e) { queue_.push_back(e); }
    size_t queuedCount() const { return queue_.size(); }
    // The events this frame's BeginFrame applied, in order: what a replay
    // must queue again in the same frame to reproduce it.
    const std::vector<InputEvent>& appliedThisFrame() const { return applied_; }

    // Mouse buttons 0..2 (0 includes touches, see above).
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Screen pixels, bottom-left origin; the last pointer position seen.
    Vector2 mousePosition() const { return mousePosition_; }
    // mousePosition in viewport units (0..1 over the screen).
    Vector2 mouseViewportPosition() const;
    // True once a real mouse (not a touch) has sent an event: hover effects need one.
    bool mousePresent() const { return mousePresent_; }
    // True in the frame in which mouse button 0 went up because of a focus
    // loss (or its last touch was canceled) rather than a release.
    bool pointerCanceled() const { return pointerCanceled_; }
    // True in the frame in which the window lost focus (a FocusLost event was
    // applied). It comes through the input queue, so recorded sessions replay it.
    bool focusLost() const { return focusLost_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touches in the order they began; Ended and Canceled ones are listed for
    // the one frame of their end.
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)).touch; }

    bool GetKey(KeyCode key) const { return keys_[Index(key)].held; }
    bool GetKeyDown(KeyCode key) const { return keys_[Index(key)].down; }
    bool GetKeyUp(KeyCode key) const { return keys_[Index(key)].up; }
    // A key or a mouse button went down this frame.
    bool anyKeyDown() const { return anyKeyDown_; }

    // Conversions with the world's screen size.
    Vector2 ScreenToViewport(Vector2 pixels) const;
    Vector2 ViewportToScreen(Vector2 viewport) const;

    World& world() const { return world_; }

    void BeginFrame() override;
    int Order() const override { return -100; }  // before everything that reads input

private:
    struct Edge {
        bool held = false, down = false, up = false;
    };
    struct TouchSlot {
        int64_t touchId;
        Touch touch;
        bool edged;  // began or ended this frame
    };
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void ClearEdges();
    bool WouldRepeatEdge(const InputEvent& e) const;
    void Apply(const InputEvent& e);
    TouchSlot* FindLiveTouch(int64_t touchId);
    const TouchSlot* FindLiveTouch(int64_t touchId) const;
    bool anyLiveTouch() const;
    void SetButton0FromSources(bool canceled);

    World& world_;
    std::deque<InputEvent> queue_;
    std::vector<InputEvent> applied_;
    bool mouseRaw_[3] = {false, false, false};  // mouse device state, before touches join in
    Edge buttons_[3];
    Edge keys_[static_cast<size_t>(KeyCode::Count)];
    std::vector<TouchSlot> touches_;
    Vector2 mousePosition_{0};
    bool mousePresent_ = false;
    bool pointerCanceled_ = false;
    bool focusLost_ = false;
    bool anyKeyDown_ = false;
};

// ---------------------------------------------------------------- scripted input
// A script of pointer and key events on simulated time, one per line:
//   T press X Y        pointer (finger 0) goes down at viewport point X Y
//   T move X Y         pointer moves
//   T release X Y      pointer goes up
//   T key NAME down|up key by KeyName (escape, space, return, f11, a, 7, ...)
//   T tap OBJECTNAME   press on the centre of that active button, release one frame later
//                      (the name is resolved when the tap is due; none active: a log line)
// T is in seconds of the world's unscaled time and never decreases; X and Y
// are viewport units in 0..1. '#' starts a comment; blank lines are skipped;
// a UTF-8 byte-order mark at the start is skipped.
struct ScriptEvent {
    enum class Verb { Press, Move, Release, Key, Tap };
    double time = 0;  // seconds of unscaled time
    Verb verb = Verb::Press;
    Vector2 position{0};  // viewport units (press, move, release)
    KeyCode key = KeyCode::None;
    bool keyDown = false;
    std::string target;  // object name (tap)
    int line = 0;        // line number in the script, for log lines
};

class ScriptedInput final : public WorldSystem {
public:
    struct Result {
        std::vector<ScriptEvent> events;
        std::string error;  // "FILE:LINE: what is wrong"; empty when the script is good
        bool ok() const { return error.empty(); }
    };
    // Parses script text; sourceName names it in error messages.
    static Result Parse(std::string_view text, std::string_view sourceName = "<script>");
    // Reads and parses a regular file of at most kMaxScriptBytes; anything
    // else (a device, a FIFO, a directory, a larger file, an unreadable one)
    // is an error naming it, found without blocking on it.
    static Result ParseFile(const std::string& path);
    static constexpr size_t kMaxScriptBytes = 64u << 20;

    // Finds the viewport centre of the active button with that name, or
    // nothing. The UI system provides one (UiSystem::ButtonCentreViewport).
    using TapResolver = std::function<std::optional<Vector2>(const std::string& name)>;

    explicit ScriptedInput(World& world) : world_(world) {}
    void SetEvents(std::vector<ScriptEvent> events);
    void SetTapResolver(TapResolver resolver) { resolver_ = std::move(resolver); }
    // Every event has been queued.
    bool finished() const { return next_ >= events_.size(); }
    size_t remaining() const { return events_.size() - next_; }

    // Queues into Input the events whose time has come, before Input samples them.
    void BeginFrame() override;
    int Order() const override { return -200; }

private:
    World& world_;
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    TapResolver resolver_;
};

}  // namespace eng
