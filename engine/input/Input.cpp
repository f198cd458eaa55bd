/*
 * Turns queued device events into key, button and touch state for one frame, and maps keys to and
 * from their script names. BeginFrame drives it: it clears the previous frame's edges, then takes
 * events from the front of the queue for as long as WouldRepeatEdge allows and passes each to
 * Apply. Mouse and fingers are recorded separately, and SetButton0FromSources merges them into the
 * buttons the game reads. WouldRepeatEdge predicts what Apply would do without changing anything,
 * so a change to the rules of one has to be made in the other.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace eng {

// ---------------------------------------------------------------- key names
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);

// The table is built once, on first use, and indexed by key code. The runs F1 to F12, A to Z and
// Alpha0 to Alpha9 are filled by offset, so each must stay contiguous and in order in KeyCode. A
// key added without a name here would keep an empty view, which KeyFromName would match to an
// empty string.
const std::array<std::string_view, kKeyCount>& KeyNames() {
    static const std::array<std::string_view, kKeyCount> names = [] {
        std::array<std::string_view, kKeyCount> n{};
        n[static_cast<size_t>(KeyCode::None)] = "none";
        n[static_cast<size_t>(KeyCode::Escape)] = "escape";
        n[static_cast<size_t>(KeyCode::Space)] = "space";
        n[static_cast<size_t>(KeyCode::Return)] = "return";
        n[static_cast<size_t>(KeyCode::Backspace)] = "backspace";
        n[static_cast<size_t>(KeyCode::Tab)] = "tab";
        n[static_cast<size_t>(KeyCode::LeftArrow)] = "left";
        n[static_cast<size_t>(KeyCode::RightArrow)] = "right";
        n[static_cast<size_t>(KeyCode::UpArrow)] = "up";
        n[static_cast<size_t>(KeyCode::DownArrow)] = "down";
        static const char* fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
        for (int i = 0; i < 12; ++i) n[static_cast<size_t>(KeyCode::F1) + static_cast<size_t>(i)] = fkeys[i];
        // Static because the table's views point into this array after the lambda has returned; i
        // = 2 gives KeyCode::C the one-character view "c".
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 26; ++i)
            n[static_cast<size_t>(KeyCode::A) + static_cast<size_t>(i)] = std::string_view(letters + i, 1);
        static const char digits[] = "0123456789";
        for (int i = 0; i < 10; ++i)
            n[static_cast<size_t>(KeyCode::Alpha0) + static_cast<size_t>(i)] = std::string_view(digits + i, 1);
        return n;
    }();
    return names;
}

}  // namespace

// Values outside the table, Count included, also read as "none".
std::string_view KeyName(KeyCode key) {
    const size_t i = static_cast<size_t>(key);
    return i < kKeyCount ? KeyNames()[i] : std::string_view("none");
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    std::string lower(name);
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
    // undefined.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "enter") return KeyCode::Return;
    if (lower == "back") return KeyCode::Escape;
    const auto& names = KeyNames();
    // Starts past None, so the name "none" yields no key.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (names[i] == lower) return static_cast<KeyCode>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------- Input
bool Input::GetMouseButton(int b) const { return b >= 0 && b < 3 && buttons_[b].held; }
bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && buttons_[b].down; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && buttons_[b].up; }

// A screen side of zero gives 0 instead of a division by zero. On a 1080 pixel width, x = 270
// becomes 0.25.
Vector2 Input::ScreenToViewport(Vector2 p) const {
    const Screen& s = world_.screen();
    return {s.width > 0 ? p.x / static_cast<float>(s.width) : 0.0f,
            s.height > 0 ? p.y / static_cast<float>(s.height) : 0.0f};
}

Vector2 Input::ViewportToScreen(Vector2 v) const {
    const Screen& s = world_.screen();
    return {v.x * static_cast<float>(s.width), v.y * static_cast<float>(s.height)};
}

Vector2 Input::mouseViewportPosition() const { return ScreenToViewport(mousePosition_); }

static bool IsLive(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

// A finger that ended this frame still has a slot, but is not found here, so later moves or lifts
// with its id are ignored.
Input::TouchSlot* Input::FindLiveTouch(int64_t id) {
    for (auto& s : touches_)
        if (s.touchId == id && IsLive(s.touch)) return &s;
    return nullptr;
}
const Input::TouchSlot* Input::FindLiveTouch(int64_t id) const {
    for (auto& s : touches_)
        if (s.touchId == id && IsLive(s.touch)) return &s;
    return nullptr;
}

bool Input::anyLiveTouch() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const TouchSlot& s) { return IsLive(s.touch); });
}

// Held states, the raw mouse state and the pointer position carry over; only what belongs to a
// single frame is reset.
void Input::ClearEdges() {
    for (auto& b : buttons_) b.down = b.up = false;
    for (auto& k : keys_) k.down = k.up = false;
    pointerCanceled_ = false;
    focusLost_ = false;
    anyKeyDown_ = false;
    // Touches that ended last frame are gone; the others start as stationary.
    std::erase_if(touches_, [](const TouchSlot& s) { return !IsLive(s.touch); });
    // Runs after the removal, so only fingers still down are reset. The delta restarts at zero
    // because Apply adds to it.
    for (auto& s : touches_) {
        s.touch.phase = TouchPhase::Stationary;
        s.touch.deltaPosition = Vector2(0);
        s.edged = false;
    }
}

// Would applying e give a button, finger or key its second edge of this frame?
bool Input::WouldRepeatEdge(const InputEvent& e) const {
    using T = InputEvent::Type;
    const bool button0Edged = buttons_[0].down || buttons_[0].up;
    switch (e.type) {
        case T::PointerMove: return false;
        case T::PointerDown:
        case T::PointerUp: {
            const bool down = e.type == T::PointerDown;
            if (e.source == PointerSource::Mouse) {
                // An unknown button or an unchanged state makes no edge, so the event may pass and
                // does not hold up the queue.
                if (e.button < 0 || e.button > 2 || mouseRaw_[e.button] == down) return false;  // no change
                // With a finger down, button 0 stays held whatever the mouse does, so a mouse
                // change makes no edge on it.
                const bool combinedChanges = e.button != 0 || !anyLiveTouch();
                const Edge& b = buttons_[e.button];
                return combinedChanges && (b.down || b.up);
            }
            const TouchSlot* live = FindLiveTouch(e.touchId);
            if (down) {
                if (live) return false;  // already touching: ignored
                for (auto& s : touches_)
                    if (s.touchId == e.touchId && s.edged) return true;  // ended this frame
                // Only the first contact presses button 0; a second finger, or one joining a held
                // mouse button, leaves it as it is.
                return !anyLiveTouch() && !mouseRaw_[0] && button0Edged;
            }
            if (!live) return false;       // ignored
            if (live->edged) return true;  // began this frame
            // Lifting a finger releases button 0 only if it is the last one and the mouse is not
            // holding the button too.
            int liveCount = 0;
            for (auto& s : touches_) liveCount += IsLive(s.touch) ? 1 : 0;
            return liveCount == 1 && !mouseRaw_[0] && button0Edged;
        }
        case T::KeyDown:
        case T::KeyUp: {
            const Edge& k = keys_[Index(e.key)];
            // A repeated press of a held key changes nothing, so it does not wait.
            if (k.held == (e.type == T::KeyDown)) return false;
            return k.down || k.up;
        }
        // Focus loss releases everything held at once, so it waits if any held input already had
        // its edge: a key pressed in this frame reports its press now and its release in the next.
        case T::FocusLost: {
            for (const Edge& b : buttons_)
                if (b.held && (b.down || b.up)) return true;
            for (const Edge& k : keys_)
                if (k.held && (k.down || k.up)) return true;
            for (auto& s : touches_)
                if (IsLive(s.touch) && s.edged) return true;
            return false;
        }
    }
    return false;
}

// Works out all three buttons, though only button 0 listens to touches. An edge is set only where
// the combined state differs from the held one, so it may be called after any change to the
// sources.
void Input::SetButton0FromSources(bool canceled) {
    for (int b = 0; b < 3; ++b) {
        const bool held = mouseRaw_[b] || (b == 0 && anyLiveTouch());
        Edge& e = buttons_[b];
        if (held == e.held) continue;
        e.held = held;
        (held ? e.down : e.up) = true;
        // Set only when button 0 really goes up; a focus loss with nothing held leaves no cancel
        // mark.
        if (!held && b == 0 && canceled) pointerCanceled_ = true;
    }
}

void Input::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
        case T::PointerMove:
        case T::PointerUp: {
            if (e.source == PointerSource::Mouse) {
                mousePresent_ = true;
                mousePosition_ = e.position;
                if (e.type != T::PointerMove && e.button >= 0 && e.button < 3) {
                    mouseRaw_[e.button] = e.type == T::PointerDown;
                    SetButton0FromSources(false);
                }
                return;
            }
            TouchSlot* slot = FindLiveTouch(e.touchId);
            if (e.type == T::PointerDown) {
                if (slot) return;
                // Searches for the lowest index not in use. With fingers 0 and 1 down and 0 gone
                // since an earlier frame, a new finger gets 0; one that ended in this frame still
                // occupies its index.
                int id = 0;
                while (std::any_of(touches_.begin(), touches_.end(),
                                   [id](const TouchSlot& s) { return s.touch.fingerId == id; }))
                    ++id;
                touches_.push_back({e.touchId, Touch{id, e.position, Vector2(0), TouchPhase::Began}, true});
                slot = &touches_.back();
            } else {
                if (!slot) return;
                // Adds up over the frame, and must run before the position is overwritten: moves
                // of 3 and 4 pixels report 7.
                slot->touch.deltaPosition += e.position - slot->touch.position;
                const bool moved = e.position != slot->touch.position;
                slot->touch.position = e.position;
                if (e.type == T::PointerUp) {
                    slot->touch.phase = TouchPhase::Ended;
                    slot->edged = true;
                } else if (moved && slot->touch.phase != TouchPhase::Began) {
                    // A finger that began this frame keeps Began even if it also moves, so the
                    // game does not miss its start.
                    slot->touch.phase = TouchPhase::Moved;
                }
            }
            // The mouse pointer follows the first touch (the first live one,
            // or the one that just ended when none is left).
            const TouchSlot* first = nullptr;
            for (auto& s : touches_)
                if (IsLive(s.touch)) {
                    first = &s;
                    break;
                }
            if (!first || first == slot) mousePosition_ = e.position;
            // Comes after the phase is updated, since a finger marked Ended must no longer count
            // as holding the button.
            SetButton0FromSources(false);
            return;
        }
        case T::KeyDown:
        case T::KeyUp: {
            // None and values beyond the table have no state to change.
            if (e.key == KeyCode::None || Index(e.key) >= kKeyCount) return;
            Edge& k = keys_[Index(e.key)];
            const bool down = e.type == T::KeyDown;
            if (k.held == down) return;
            k.held = down;
            (down ? k.down : k.up) = true;
            return;
        }
        case T::FocusLost: {
            focusLost_ = true;
            for (Edge& k : keys_)
                if (k.held) k.held = false, k.up = true;
            for (bool& m : mouseRaw_) m = false;
            for (auto& s : touches_)
                if (IsLive(s.touch)) s.touch.phase = TouchPhase::Canceled, s.edged = true;
            // The raw buttons and touches are cleared first, so the merge finds no source left and
            // releases every held button, marked as canceled.
            SetButton0FromSources(true);
            return;
        }
    }
}

void Input::BeginFrame() {
    ClearEdges();
    applied_.clear();
    // Stops at the first event that has to wait, which keeps the order. Press, release, press of
    // one key spread over three frames. With the edges just cleared, the front event can always be
    // applied, so the queue never gets stuck.
    while (!queue_.empty() && !WouldRepeatEdge(queue_.front())) {
        Apply(queue_.front());
        applied_.push_back(queue_.front());
        queue_.pop_front();
    }
    // Worked out after all events are in; a first finger counts too, through button 0.
    anyKeyDown_ = std::any_of(std::begin(keys_), std::end(keys_), [](const Edge& k) { return k.down; }) ||
                  std::any_of(std::begin(buttons_), std::end(buttons_), [](const Edge& b) { return b.down; });
}

}  // namespace eng
