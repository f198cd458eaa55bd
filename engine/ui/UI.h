// Screen-space user interface: canvases that scale with the screen, rect
// transforms laid out by anchors, images, labels, buttons, toggles, panels,
// and the system that routes the pointer to them.
//
// Everything here is plain data that the GL backend reads to draw (see
// UiSystem::DrawList and the Draw* helpers below); nothing here touches GL,
// so headless runs lay out, hit-test and click exactly as windowed ones.
//
// Units. "Reference units" are the pixels of the canvas's reference
// resolution (e.g. 1280x720): anchoredPosition, sizeDelta, fontSize and
// outline widths are given in them. Canvas::scaleFactor() turns them into
// screen pixels. Screen rects are pixels of World::screen(), origin bottom
// left, y up (as Input reports the pointer); viewport rects are the same
// divided by the screen size (0..1).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"

namespace eng {

class RectTransform;
class UiSystem;

// ---------------------------------------------------------------- Canvas
// The root of a tree of UI elements, drawn over the cameras' picture (screen
// space overlay). The canvas's own rect always spans the screen. Canvases
// draw in increasing sortingOrder (equal orders: the one enabled first
// below); within a canvas, in hierarchy order, later siblings on top. A
// Canvas below another canvas starts a tree of its own with its own order.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    // Scaling with the screen size. With scaleWithScreenSize, the scale
    // factor is 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight):
    // 0 follows the width, 1 the height, 0.5 keeps the geometric mean. The
    // alternative, a constant pixel size, is what scaleWithScreenSize = false
    // gives (scaleFactor = constantScaleFactor).
    bool scaleWithScreenSize = true;
    Vector2 referenceResolution{1280, 720};  // reference units
    float matchWidthOrHeight = 0.5f;         // 0..1
    // Expand: the factor is the smaller of w / refW and h / refH instead, so
    // the whole reference rectangle fits on any shape of screen and the
    // extra room on the longer side goes between the edges' anchors: what
    // was laid out apart at the reference shape stays apart and on screen,
    // upright or wide. matchWidthOrHeight is then unused.
    bool expand = false;
    float constantScaleFactor = 1;  // screen pixels per reference unit
    // Grows everything on the canvas about its anchors (a larger-text
    // setting): multiplies the scale factor, so the extent in reference
    // units shrinks by as much and edge-anchored items stay at their edges.
    float contentScale = 1;

    // Screen pixels per reference unit.
    float scaleFactor() const;
    // The canvas's extent in reference units (the screen divided by scaleFactor).
    Vector2 size() const;

    void OnEnable() override;
    void OnDisable() override;
    uint64_t orderSerial() const { return serial_; }

private:
    uint64_t serial_ = 0;  // first enable, for stable order between equal sortingOrders
};

// ---------------------------------------------------------------- RectTransform
// Anchored layout settings, for scene builders: one struct, then Apply.
struct RectDef {
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0};  // reference units
    Vector2 sizeDelta{100, 100};  // reference units

    // A fixed-size box whose pivot sits at `anchor` (0..1 of the parent) plus position.
    static RectDef At(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = Vector2(0.5f)) {
        return {anchor, anchor, pivot, position, size};
    }
    // Fills the parent, inset by left, bottom, right, top (reference units).
    static RectDef Stretch(Vector4 insets = Vector4(0)) {
        return {{0, 0},
                {1, 1},
                {0.5f, 0.5f},
                {(insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f},
                {-(insets.x + insets.z), -(insets.y + insets.w)}};
    }
};

// Where a UI element sits inside its parent's rect. The parent is the
// nearest ancestor object with a RectTransform or a Canvas.
//
//  - The anchors (0..1 of the parent rect) mark a box inside the parent; the
//    element's size is that box's size plus sizeDelta, so equal anchors give
//    a fixed size and anchors 0 and 1 stretch with the parent.
//  - The pivot (0..1 of the element's own rect) is placed at the point of the
//    anchor box given by the pivot, plus anchoredPosition, plus the object's
//    Transform localPosition (x, y), so that moving the Transform moves the
//    element as well.
//  - The Transform's localScale scales the element and everything below it
//    about the pivot (pop tweens on ScaleTo). Rotation is not applied: UI
//    rects stay axis aligned.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0};  // reference units
    Vector2 sizeDelta{100, 100};  // reference units

    void Apply(const RectDef& d) {
        anchorMin = d.anchorMin, anchorMax = d.anchorMax, pivot = d.pivot;
        anchoredPosition = d.anchoredPosition, sizeDelta = d.sizeDelta;
    }

    // The element's rect in its own reference units, relative to its pivot
    // (before any scale): x, y = -pivot * size.
    Rect rect() const;
    // On screen, in pixels (bottom-left origin), scale of the whole chain applied.
    Rect GetScreenRect() const;
    // GetScreenRect divided by the screen size.
    Rect GetViewportRect() const;
    // Screen pixels per reference unit of this element (canvas scale times
    // the local scales of this element and its ancestors).
    Vector2 ScreenScale() const;

    // The canvas this element belongs to (on its object or the nearest above); nullptr if none.
    Canvas* canvas() const;

private:
    struct Frame {
        Vector2 origin;  // screen pixels of the pivot
        Vector2 scale;   // screen pixels per local reference unit
        Rect local;      // rect relative to the pivot, reference units
    };
    friend class UiSystem;
    Frame ComputeFrame() const;
    // This element's frame inside a known parent frame (the UI system's one-pass layout).
    Frame ComputeFrameIn(const Frame& parent) const;
    static Frame ParentFrame(const GameObject* obj);
    static Frame CanvasFrame(const Canvas& c);
    static Rect ScreenRectOf(const Frame& f);
};

// ---------------------------------------------------------------- graphics
// Base of what the UI draws. The drawn colour is color × stateTint; color is
// the designer's and the tweens' (ColorTo, FadeTo), stateTint belongs to the
// Button or Toggle that uses the graphic as its target.
class Graphic : public Component {
public:
    Color color = Colors::white;
    // Whether the pointer can hit it; a hit blocks presses below and reaches
    // the nearest Button or Toggle at or above it in the hierarchy.
    bool raycastTarget = true;
    Color stateTint = Colors::white;

    Color drawColor() const { return color * stateTint; }
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or a plain rectangle when sprite is empty) filling the rect.
class Image : public Graphic {
public:
    SpritePtr sprite;  // empty: solid colour
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  // Simple and Filled: fit the sprite's aspect inside the rect
    // Filled (a gauge): fillAmount 0..1 of the picture is drawn.
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360

    // What to draw for Simple, Sliced and linear Filled images: the screen
    // rect (after preserveAspect and the fill cut) and the part of the
    // sprite's texture (0..1) it shows.
    struct Quad {
        Rect screen;
        Rect uv{0, 0, 1, 1};
    };
    Quad GetDrawQuad() const;
    // Radial360 fill as a triangle fan: the first point is the centre, the
    // others run along the rect's edge through the swept corners. Points are
    // 0..1 of GetDrawQuad().screen (the same numbers serve as uv). Empty when
    // fillAmount is 0.
    std::vector<Vector2> RadialFillPolygon() const;
    // Sliced: the sprite's border (left, bottom, right, top) in screen
    // pixels. A border of B image pixels spans B × 100 / pixelsPerUnit
    // reference units, so borders scale with the canvas; when the rect is
    // smaller than both borders together they shrink in proportion.
    Vector4 SlicedBorderPixels() const;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Text in the rect, drawn with DejaVu Sans (Bold when bold). Labels are not
// raycast targets unless asked: a score over the court must not swallow the
// presses that start a throw.
class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    std::string text;
    float fontSize = 32;  // reference units (the font's pixel size at scale factor 1)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    float lineSpacing = 1;  // times the font's line height
    // Wrap lines at the rect's width; false: one line per '\n', overflowing.
    bool wrap = true;
    // Shrink the font (down to minFontSize) until the text fits the rect.
    bool bestFit = false;
    float minFontSize = 10;  // reference units
    // Readability over the court: an outline, a drop shadow, or both (alpha 0: off).
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 2;  // reference units
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{2, -2};  // reference units

    // fontSize in screen pixels.
    float PixelFontSize() const;
};

// ---------------------------------------------------------------- selectables
// A list of callbacks. Invoke runs a copy of the list, so a listener may add
// or remove listeners (or destroy the button) safely.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& l : copy) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

// Tints a target graphic by state.
struct ColorBlock {
    Color normalColor = Colors::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  // seconds of unscaled time; 0: instant
};

// Base of Button and Toggle: interactable flag, state and tint.
class Selectable : public Component {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    ColorBlock colors;
    // The graphic tinted by state; empty: the Image on this object.
    Ref<Graphic> targetGraphic;

    Graphic* target() const;
    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    State currentState() const { return state_; }

private:
    friend class UiSystem;
    void SetState(State s, float unscaledDt);
    State state_ = State::Normal;
    bool stateKnown_ = false;
    Color tintFrom_ = Colors::white;
    Color tintTo_ = Colors::white;
    float tintT_ = 1;
};

// Clicks when the pointer is pressed and released over it.
class Button : public Selectable {
public:
    UiEvent<> onClick;
};

// Calls owner->fn on every click for as long as the owner lives (a click
// after the owner is gone does nothing). No button, no listener.
template <class T>
void CallOnClick(Button* button, T* owner, void (T::*fn)()) {
    if (!button) return;
    Ref<T> self(owner);
    button->onClick.AddListener([self, fn] {
        if (T* o = self.get()) (o->*fn)();
    });
}

// Flips isOn when clicked. The graphic (a check mark) is enabled while on.
class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the value, updates the graphic and notifies onValueChanged (only on a change).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnEnable() override;  // shows the graphic for the current value

private:
    bool isOn_ = true;
};

// Marks an object as a panel or dialog: while it is active its name is listed
// by UiSystem::ActivePanels (state output of automated runs).
class UIPanel : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    uint64_t orderSerial() const { return serial_; }

private:
    uint64_t serial_ = 0;
};

// ---------------------------------------------------------------- UiSystem
struct ButtonInfo {
    std::string name;  // the button's object name
    Rect viewport;     // 0..1, bottom-left origin
};

// Routes the primary pointer (mouse button 0, which touches drive too) to
// the UI, once per frame, right after Input has sampled it (before any
// FixedUpdate or Update, so the game's checks in both see this frame's
// answer).
//
//  - A press starts on the topmost raycast target under the pointer (by
//    canvas order, then hierarchy order, later siblings on top). The Button
//    or Toggle that receives it is the nearest one at or above that graphic.
//  - A Button clicks when the pointer is released over the same Button it
//    was pressed on and the button is interactable; the click hook runs
//    first (a click sound), then onClick. A Toggle flips. A release that
//    comes from a focus loss (Input::pointerCanceled) clicks nothing.
//  - States and tints: Disabled when not interactable, Pressed while held on
//    it with the pointer over it, Highlighted under the pointer (a mouse, or
//    a held touch), else Normal.
class UiSystem final : public WorldSystem {
public:
    // Makes the world's Input too, so that it exists (and samples first) from the start.
    explicit UiSystem(World& world) : world_(world) { world.System<Input>(); }

    // True only in the frame in which a press (mouse button 0 down, or the
    // first touch Began) starts over a UI raycast target.
    bool PointerPressStartedOverUI() const { return pressStartedOverUI_; }
    // The topmost raycast target under a screen point (pixels), or nullptr.
    Graphic* Raycast(Vector2 pixels) const;
    // Every visible graphic, back to front: what the backend draws, in order.
    std::vector<Graphic*> DrawList() const;
    // Enabled canvases on active objects, in drawing order.
    std::vector<Canvas*> Canvases() const;

    // Buttons (and toggles) a tap can reach: active, interactable, and the
    // topmost target at their centre belongs to them. Drawing order.
    std::vector<ButtonInfo> ActiveButtons() const;
    // Names of the active UIPanel objects, in the order they were first shown.
    std::vector<std::string> ActivePanels() const;
    // The viewport centre of the first reachable button with that object
    // name; what ScriptedInput's `tap NAME` presses.
    std::optional<Vector2> ButtonCentreViewport(const std::string& name) const;
    ScriptedInput::TapResolver MakeTapResolver() {
        return [this](const std::string& n) { return ButtonCentreViewport(n); };
    }

    // Runs before every button's onClick, with the button (the game plays its click sound here).
    void SetClickHook(std::function<void(Button&)> hook) { clickHook_ = std::move(hook); }

    void BeginFrame() override;
    int Order() const override { return -50; }  // after Input (-100)

    // Screen pixels kept free on each side (a phone's notch or rounded
    // corners): every canvas lays out inside the rest. x left, y bottom,
    // z right, w top; 0 by default.
    Vector4 safeAreaInsets{0};
    // The part of the screen the canvases use, screen pixels.
    Rect SafeArea() const;

    // Registration by the components themselves (OnEnable / OnDisable).
    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(UIPanel* p);
    void Unregister(UIPanel* p);
    uint64_t NextSerial() { return nextSerial_++; }

private:
    // One pass over the canvas trees: every visible graphic with its screen
    // rect in drawing order, and every selectable. Rebuilt by each query, so
    // answers always reflect the objects as they are now.
    struct DrawItem {
        Graphic* graphic;
        Rect screen;
    };
    struct SelectableItem {
        Selectable* selectable;
        Rect screen;
        bool hasRect;
    };
    void Snapshot() const;
    void Visit(GameObject* obj, const RectTransform::Frame& parent, bool isRoot) const;
    // What a component's dynamic type is to the snapshot (UiRole bits),
    // worked out once per type: the pass runs every frame over every UI
    // object, and type tests (a string compare on each mismatch) were most
    // of its cost.
    uint8_t RoleOf(const Component& c) const;
    mutable std::unordered_map<const std::type_info*, uint8_t> roles_;
    Graphic* RaycastSnapshot(Vector2 pixels) const;
    void Click(Selectable* s);
    void UpdateStates(Selectable* hovered, bool held, float dt);
    mutable std::vector<DrawItem> drawItems_;
    mutable std::vector<SelectableItem> selectableItems_;

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<UIPanel>> panels_;
    Ref<Selectable> pressed_;
    bool pressStartedOverUI_ = false;
    bool hadCanvases_ = false;
    std::function<void(Button&)> clickHook_;
    uint64_t nextSerial_ = 1;
};

// The Button or Toggle a hit on this graphic reaches: the nearest at or above it.
Selectable* SelectableOf(const Graphic* g);

// ---------------------------------------------------------------- tweens
// UI shortcuts on Tweens::To. The component is the tween's id and owner:
// Tweens::Kill(rectTransform) stops its anchor tweens; destroying it ends
// them silently. Positions in reference units, times in seconds.
namespace Tweens {
TweenHandle AnchorPosTo(RectTransform* rt, Vector2 end, float seconds);
TweenHandle AnchorPosXTo(RectTransform* rt, float end, float seconds);
TweenHandle AnchorPosYTo(RectTransform* rt, float end, float seconds);
TweenHandle SizeDeltaTo(RectTransform* rt, Vector2 end, float seconds);
// Image or Label colour; FadeTo drives alpha only.
TweenHandle ColorTo(Graphic* g, Color end, float seconds);
TweenHandle FadeTo(Graphic* g, float endAlpha, float seconds);
TweenHandle FillAmountTo(Image* image, float end, float seconds);
}  // namespace Tweens

}  // namespace eng
