/*
 * Lays out UI elements, lists what is drawn and what can be pressed, and turns pointer input into
 * clicks and tints. A canvas gives the root frame; each RectTransform derives its own frame from
 * its parent's, and the frame becomes a pixel rect. Snapshot walks the canvases back to front and
 * fills drawItems_ and selectableItems_, which hit tests, button queries and state updates then
 * read. Those lists hold raw pointers, so they must be rebuilt before use whenever objects may
 * have changed. BeginFrame runs this once per frame, and once more after a click.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace eng {

namespace {

Vector2 ScreenSize(const World& w) {
    return {static_cast<float>(w.screen().width), static_cast<float>(w.screen().height)};
}

// The screen less the safe-area insets (never less than a pixel each way).
Rect CanvasArea(const World& w) {
    const Vector2 screen = ScreenSize(w);
    const UiSystem* ui = w.GetSystem<UiSystem>();
    // Negative insets count as zero, and so does a world that has no UiSystem yet.
    const Vector4 in = ui ? glm::max(ui->safeAreaInsets, Vector4(0)) : Vector4(0);
    const float width = std::max(1.0f, screen.x - in.x - in.z), height = std::max(1.0f, screen.y - in.y - in.w);
    // Keeps the one-pixel minimum on the screen. With a width of 1000 and a left inset of 1200,
    // width becomes 1 and x becomes min(1200, 999) = 999.
    return Rect{std::min(in.x, screen.x - width), std::min(in.y, screen.y - height), width, height};
}

template <class T>
void PruneDead(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

}  // namespace

Rect UiSystem::SafeArea() const { return CanvasArea(world_); }

// ---------------------------------------------------------------- Canvas
float Canvas::scaleFactor() const {
    // A contentScale of zero or less counts as 1; it multiplies the result in every mode.
    const float grow = contentScale > 0 ? contentScale : 1;
    if (!scaleWithScreenSize) return constantScaleFactor * grow;
    const Rect area = CanvasArea(world());
    const Vector2 screen{area.width, area.height};
    // Guards the divisions and logarithms below against an unset reference resolution.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return grow;
    // The smaller ratio makes the whole reference area fit. A 1920x1080 reference on 960x1080
    // pixels gives min(0.5, 1) = 0.5, so the canvas measures 1920x2160 units.
    if (expand) return grow * std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving as equal and opposite. With ratios 2 and 0.5
    // and m = 0.5 the logs 1 and -1 meet at 0, giving factor 1; a plain average would give 1.25.
    return grow * std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::size() const {
    const Rect area = CanvasArea(world());
    // In canvas units, not pixels: 1920 pixels at factor 2 are 960 units.
    return Vector2(area.width, area.height) / scaleFactor();
}

void Canvas::OnEnable() {
    UiSystem& ui = world().System<UiSystem>();
    // The serial is drawn once and kept through later disabling and enabling, so a canvas holds
    // its place among others with the same sortingOrder.
    if (serial_ == 0) serial_ = ui.NextSerial();
    ui.Register(this);
}
void Canvas::OnDisable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->Unregister(this);
}

// ---------------------------------------------------------------- RectTransform
// A canvas's own frame: the whole screen, pivot at its centre.
RectTransform::Frame RectTransform::CanvasFrame(const Canvas& c) {
    const float sf = c.scaleFactor();
    const Rect area = CanvasArea(c.world());
    const Vector2 size = Vector2(area.width, area.height) / sf;
    const Vector2 centre(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    // Origin is in screen pixels, scale in pixels per unit, and the local rect in units around the
    // origin. A 1920x1080 area at factor 2 gives origin (960, 540) and local rect (-480, -270,
    // 960, 540).
    return Frame{centre, Vector2(sf), Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

RectTransform::Frame RectTransform::ParentFrame(const GameObject* obj) {
    // Finds the nearest ancestor that has a canvas or a RectTransform. Ancestors with neither are
    // passed over, so their position and scale have no effect on layout. A canvas wins over a
    // RectTransform on the same object.
    for (const Transform* t = obj->transform()->parent(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (const Canvas* c = g->GetComponent<Canvas>()) return CanvasFrame(*c);
        if (const RectTransform* rt = g->GetComponent<RectTransform>()) return rt->ComputeFrame();
    }
    // Not below a canvas: lay out against the screen at one pixel per unit.
    const Vector2 screen = ScreenSize(obj->world());
    return Frame{screen * 0.5f, Vector2(1), Rect{-screen.x * 0.5f, -screen.y * 0.5f, screen.x, screen.y}};
}

// Climbs to the canvas on every call, as nothing is cached. Visit avoids that cost by handing the
// parent's frame straight to ComputeFrameIn.
RectTransform::Frame RectTransform::ComputeFrame() const {
    if (const Canvas* c = GetComponent<Canvas>()) return CanvasFrame(*c);
    return ComputeFrameIn(ParentFrame(gameObject()));
}

// Example with parent rect (-480, -270, 960, 540), origin (960, 540) and scale 2: anchors and
// pivot at (1, 1), anchoredPosition (-10, -10) and sizeDelta (100, 40) put the pivot at (470, 260)
// in the parent. The origin is then (1900, 1060) and the local rect (-100, -40, 100, 40). Rotation
// plays no part.
RectTransform::Frame RectTransform::ComputeFrameIn(const Frame& p) const {
    const Vector2 parentMin{p.local.x, p.local.y};
    const Vector2 parentSize{p.local.width, p.local.height};
    // With the anchors apart, the pivot picks the reference point between them; with the anchors
    // together, it is the anchor itself.
    const Vector2 anchorRef = parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    const Vector3 lp = transform()->localPosition();
    // The transform's local x and y add to anchoredPosition, so moving either one moves the
    // element.
    const Vector2 pivotInParent = anchorRef + anchoredPosition + Vector2(lp.x, lp.y);
    // With the anchors apart, sizeDelta is added to the stretched size: anchors 0 to 1 in a parent
    // 960 wide with sizeDelta -20 give 940.
    const Vector2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    const Vector3 ls = transform()->localScale();
    Frame f;
    f.origin = p.origin + p.scale * pivotInParent;
    // The element's own scale affects its rect and its children, but not where its pivot lands,
    // which uses the parent's scale alone.
    f.scale = p.scale * Vector2(ls.x, ls.y);
    f.local = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

Rect RectTransform::ScreenRectOf(const Frame& f) {
    const float x0 = f.origin.x + f.scale.x * f.local.x;
    const float x1 = f.origin.x + f.scale.x * (f.local.x + f.local.width);
    const float y0 = f.origin.y + f.scale.y * f.local.y;
    const float y1 = f.origin.y + f.scale.y * (f.local.y + f.local.height);
    // A negative scale swaps the edges. Origin 100, scale -1 and local x from 0 to 50 give edges
    // 100 and 50, returned as x = 50, width 50.
    return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

Rect RectTransform::rect() const { return ComputeFrame().local; }

Rect RectTransform::GetScreenRect() const { return ScreenRectOf(ComputeFrame()); }

Rect RectTransform::GetViewportRect() const {
    const Rect r = GetScreenRect();
    const Vector2 s = ScreenSize(world());
    // The result is a fraction of the full screen, not of the safe area; a screen without size
    // gives an empty rect.
    if (s.x <= 0 || s.y <= 0) return {};
    return Rect{r.x / s.x, r.y / s.y, r.width / s.x, r.height / s.y};
}

Vector2 RectTransform::ScreenScale() const { return ComputeFrame().scale; }

Canvas* RectTransform::canvas() const { return GetComponentInParent<Canvas>(); }

// ---------------------------------------------------------------- Image
Image::Quad Image::GetDrawQuad() const {
    Quad q;
    const RectTransform* rt = rectTransform();
    if (!rt) return q;
    Rect r = rt->GetScreenRect();
    if (preserveAspect && type != ImageType::Sliced && sprite && sprite->image && sprite->image->height > 0 &&
        r.width > 0 && r.height > 0) {
        const float spriteAspect = static_cast<float>(sprite->image->width) / static_cast<float>(sprite->image->height);
        const float rectAspect = r.width / r.height;
        // Fits the sprite inside the rect and shares out the spare room by the pivot. A 200x100
        // sprite in a 100x100 rect gets height 50, and a pivot y of 0.5 moves it up by 25.
        if (spriteAspect > rectAspect) {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * rt->pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * rt->pivot.x;
            r.width = w;
        }
    }
    // Cuts the rect already fitted above. Radial fills leave the quad whole; their shape comes
    // from RadialFillPolygon.
    if (type == ImageType::Filled && fillMethod != FillMethod::Radial360) {
        const float a = std::clamp(fillAmount, 0.0f, 1.0f);
        const bool fromFar = fillOrigin == 1;  // right, or top
        if (fillMethod == FillMethod::Horizontal) {
            // The uv is cut with the rect, so the picture is uncovered and not squeezed. A quarter
            // fill from the right of a 200 wide rect moves x by 150 and uv.x to 0.75, leaving
            // width 50. The shift needs the full width, so it comes before the shrinking.
            if (fromFar) r.x += r.width * (1 - a), q.uv.x = 1 - a;
            r.width *= a;
            q.uv.width = a;
        } else {
            if (fromFar) r.y += r.height * (1 - a), q.uv.y = 1 - a;
            r.height *= a;
            q.uv.height = a;
        }
    }
    q.screen = r;
    return q;
}

std::vector<Vector2> Image::RadialFillPolygon() const {
    const float a = std::clamp(fillAmount, 0.0f, 1.0f);
    // An empty result means nothing to draw. Otherwise the points run from the centre to the start
    // of the sweep, over the corners passed, to its end, in 0..1 of the rect. A clockwise quarter
    // from the bottom gives (0.5, 0.5), (0.5, 0), (0, 0), (0, 0.5).
    if (a <= 0) return {};
    static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left (degrees)
    const float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = a * 360.0f;
    // The point of the rect's edge in direction `deg` from the centre, 0..1.
    auto edge = [](float deg) {
        const float rad = glm::radians(deg);
        Vector2 d{std::cos(rad), std::sin(rad)};
        // Dividing by the larger component pushes the direction out from the circle to the
        // square's edge; 45 degrees becomes (1, 1), a corner.
        d /= std::max(std::abs(d.x), std::abs(d.y));
        return (d + Vector2(1)) * 0.5f;
    };
    std::vector<Vector2> pts{{0.5f, 0.5f}, edge(start)};
    std::vector<float> corners;
    for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Degrees from the start to this corner along the sweep. The difference can be as low as
        // -405, so 720 is added to keep fmod's result from going negative.
        const float off = std::fmod((c - start) * dir + 720.0f, 360.0f);
        // A corner exactly at the end is left out, because the end point pushed below already
        // lands on it: at fill 0.125 the sweep is 45 and the corner at 45 is skipped.
        if (off > 0 && off < sweep) corners.push_back(off);
    }
    // The corners were tested in a fixed order; they must follow the sweep or the outline would
    // cross itself.
    std::sort(corners.begin(), corners.end());
    for (float off : corners) pts.push_back(edge(start + dir * off));
    pts.push_back(edge(start + dir * sweep));
    return pts;
}

Vector4 Image::SlicedBorderPixels() const {
    const RectTransform* rt = rectTransform();
    if (!rt || !sprite || sprite->pixelsPerUnit <= 0) return Vector4(0);
    // Mirrored elements have a negative scale, which must not make the borders negative.
    const Vector2 s = glm::abs(rt->ScreenScale());
    const float k = 100.0f / sprite->pixelsPerUnit;
    Vector4 b{sprite->border.x * k * s.x, sprite->border.y * k * s.y, sprite->border.z * k * s.x,
              sprite->border.w * k * s.y};
    const Rect r = rt->GetScreenRect();
    // Opposite borders that do not fit shrink together and keep their ratio: 30 and 30 in a width
    // of 40 become 20 and 20.
    if (b.x + b.z > r.width && b.x + b.z > 0) {
        const float f = r.width / (b.x + b.z);
        b.x *= f, b.z *= f;
    }
    if (b.y + b.w > r.height && b.y + b.w > 0) {
        const float f = r.height / (b.y + b.w);
        b.y *= f, b.w *= f;
    }
    return b;
}

float Label::PixelFontSize() const {
    const RectTransform* rt = rectTransform();
    // Text follows the vertical scale only, and mirroring keeps the size positive.
    return rt ? fontSize * std::abs(rt->ScreenScale().y) : fontSize;
}

// ---------------------------------------------------------------- selectables
Graphic* Selectable::target() const {
    // Falls back to an Image on the same object, and may return null, which SetState allows for.
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Image>();
}

void Selectable::SetState(State s, float dt) {
    Color want = colors.normalColor;
    switch (s) {
        case State::Normal: want = colors.normalColor; break;
        case State::Highlighted: want = colors.highlightedColor; break;
        case State::Pressed: want = colors.pressedColor; break;
        case State::Disabled: want = colors.disabledColor; break;
    }
    // The tint shown right now, taken before the fields change. A new target fades from here, so a
    // state change in the middle of a fade does not jump.
    const Color current = tintFrom_ + (tintTo_ - tintFrom_) * tintT_;
    // The first call sets the tint at once, with no fade from a meaningless start.
    if (!stateKnown_) {
        tintFrom_ = tintTo_ = want;
        tintT_ = 1;
        stateKnown_ = true;
    } else if (want != tintTo_) {
        tintFrom_ = current;
        tintTo_ = want;
        tintT_ = 0;
    }
    state_ = s;
    // Each call moves the fade on by dt, so it needs a call per frame: with fadeDuration 0.1 and
    // dt 0.02, progress grows by 0.2. A duration of zero or less finishes at once and avoids the
    // division.
    if (tintT_ < 1) tintT_ = colors.fadeDuration <= 0 ? 1.0f : std::min(1.0f, tintT_ + dt / colors.fadeDuration);
    if (Graphic* g = target()) g->stateTint = tintFrom_ + (tintTo_ - tintFrom_) * tintT_;
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->SetEnabled(on);
}

void Toggle::SetIsOn(bool on) {
    // Setting the same value raises no event, which also ends the recursion when a listener sets
    // the value it was just given.
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

// Brings the graphic in line with the stored value without telling listeners.
void Toggle::OnEnable() { SetIsOnWithoutNotify(isOn_); }

void UIPanel::OnEnable() {
    UiSystem& ui = world().System<UiSystem>();
    // As with canvases, the first enabling fixes the serial; ActivePanels sorts by it.
    if (serial_ == 0) serial_ = ui.NextSerial();
    ui.Register(this);
}
void UIPanel::OnDisable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->Unregister(this);
}

// Lets a hit on a graphic below a selectable, such as a label inside a button, count for that
// selectable.
Selectable* SelectableOf(const Graphic* g) { return g ? g->GetComponentInParent<Selectable>() : nullptr; }

// ---------------------------------------------------------------- UiSystem
void UiSystem::Register(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
}
void UiSystem::Unregister(Canvas* c) {
    // Dead references are swept out along the way.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}
void UiSystem::Register(UIPanel* p) {
    for (auto& r : panels_)
        if (r.get() == p) return;
    panels_.emplace_back(p);
}
void UiSystem::Unregister(UIPanel* p) {
    std::erase_if(panels_, [p](const Ref<UIPanel>& r) { return !r || r.get() == p; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Back to front: lower sortingOrder first, and among equals the canvas enabled first.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->orderSerial() < b->orderSerial();
    });
    return out;
}

namespace {
// The roles of a type: exactly one of the engine's own UI types (taken by a
// static cast), or derived from a UI base (taken by a dynamic cast), or none.
enum UiRole : uint8_t {
    kExactRect = 1,
    kExactGraphic = 2,
    kExactSelectable = 4,
    kExactPanel = 8,
    kCanvas = 16,  // a canvas or derived from one: a tree of its own
    // These three may be combined, unlike the exact roles: a type that is both a graphic and a
    // selectable gets 64 + 128 = 192.
    kRect = 32,
    kGraphic = 64,
    kSelectable = 128,
};
}  // namespace

uint8_t UiSystem::RoleOf(const Component& c) const {
    const std::type_info& type = typeid(c);
    // The casts run once per dynamic type; later components of that type, including those with
    // role 0, cost one map look-up.
    if (auto it = roles_.find(&type); it != roles_.end()) return it->second;
    // Needed only so the casts can yield non-const pointers; nothing is written through it.
    Component* comp = const_cast<Component*>(&c);
    uint8_t role = 0;
    if (type == typeid(RectTransform)) role = kExactRect;
    else if (type == typeid(Image) || type == typeid(Label)) role = kExactGraphic;
    else if (type == typeid(Button) || type == typeid(Toggle)) role = kExactSelectable;
    else if (type == typeid(UIPanel)) role = kExactPanel;
    else if (dynamic_cast<Canvas*>(comp)) role = kCanvas;
    else {
        if (dynamic_cast<RectTransform*>(comp)) role |= kRect;
        if (dynamic_cast<Graphic*>(comp)) role |= kGraphic;
        if (dynamic_cast<Selectable*>(comp)) role |= kSelectable;
    }
    roles_.emplace(&type, role);
    return role;
}

// Walks depth first, adding an object's graphics before its children's, so list order is paint
// order and later items lie on top. The frame is passed down, so each element is laid out once,
// without climbing to the canvas.
void UiSystem::Visit(GameObject* obj, const RectTransform::Frame& parent, bool isRoot) const {
    RectTransform* rt = nullptr;
    // Fixed arrays avoid an allocation per object; graphics or selectables beyond the fourth on
    // one object are ignored.
    Graphic* graphics[4];
    int nGraphics = 0;
    Selectable* selectables[4];
    int nSelectables = 0;
    // One look at each component; most (game components on UI objects) have
    // no role here and cost one look-up of their type.
    for (const auto& c : obj->components()) {
        Component* comp = c.get();
        const uint8_t role = RoleOf(*comp);
        if (!role) continue;
        if (role & kExactRect) {
            if (!rt) rt = static_cast<RectTransform*>(comp);
            continue;
        }
        if (role & kExactGraphic) {
            if (nGraphics < 4) graphics[nGraphics++] = static_cast<Graphic*>(comp);
            continue;
        }
        if (role & kExactSelectable) {
            if (nSelectables < 4) selectables[nSelectables++] = static_cast<Selectable*>(comp);
            continue;
        }
        if (role & kExactPanel) continue;
        if (role & kCanvas) {
            // An enabled nested canvas is visited as a root of its own, so going on here would
            // list its elements twice. A disabled one is not, and its subtree stays out of both
            // lists.
            if (!isRoot) return;  // a tree of its own
            continue;
        }
        if (role & kRect) rt = rt ? rt : dynamic_cast<RectTransform*>(comp);
        else if ((role & kGraphic) && nGraphics < 4) graphics[nGraphics++] = dynamic_cast<Graphic*>(comp);
        else if ((role & kSelectable) && nSelectables < 4)
            selectables[nSelectables++] = dynamic_cast<Selectable*>(comp);
    }
    // An object without a RectTransform hands its parent's frame on unchanged.
    RectTransform::Frame frame = parent;
    if (isRoot) {
        if (const Canvas* c = obj->GetComponent<Canvas>()) frame = RectTransform::CanvasFrame(*c);
    } else if (rt) {
        frame = rt->ComputeFrameIn(parent);
    }
    const Rect screen = RectTransform::ScreenRectOf(frame);
    if (rt)
        for (int i = 0; i < nGraphics; ++i)
            if (graphics[i]->enabled()) drawItems_.push_back({graphics[i], screen});
    // Kept even without a rect or while not interactable, since UpdateStates must still tint them;
    // ActiveButtons filters them out.
    for (int i = 0; i < nSelectables; ++i) selectableItems_.push_back({selectables[i], screen, rt != nullptr});
    for (Transform* child : obj->transform()->children()) {
        GameObject* g = child->gameObject();
        // Checking the object's own flag is enough, because the walk starts at active canvases and
        // never goes below an inactive object.
        if (g->activeSelf()) Visit(g, frame, false);
    }
}

void UiSystem::Snapshot() const {
    drawItems_.clear();
    selectableItems_.clear();
    for (Canvas* c : Canvases()) Visit(c->gameObject(), RectTransform::CanvasFrame(*c), true);
}

Graphic* UiSystem::RaycastSnapshot(Vector2 p) const {
    // Searches from the topmost item down. The first raycast target under the point wins, even if
    // it belongs to no selectable, so a plain image blocks the buttons beneath it. The test uses
    // the element's full rect, not the part left by an aspect fit or fill.
    for (auto it = drawItems_.rbegin(); it != drawItems_.rend(); ++it)
        if (it->graphic->raycastTarget && it->screen.Contains(p)) return it->graphic;
    return nullptr;
}

std::vector<Graphic*> UiSystem::DrawList() const {
    Snapshot();
    std::vector<Graphic*> out;
    out.reserve(drawItems_.size());
    for (const DrawItem& d : drawItems_) out.push_back(d.graphic);
    return out;
}

Graphic* UiSystem::Raycast(Vector2 pixels) const {
    Snapshot();
    return RaycastSnapshot(pixels);
}

std::vector<ButtonInfo> UiSystem::ActiveButtons() const {
    Snapshot();
    const Vector2 screen = ScreenSize(world_);
    std::vector<ButtonInfo> out;
    for (const SelectableItem& s : selectableItems_) {
        if (!s.hasRect || !s.selectable->IsInteractable() || screen.x <= 0 || screen.y <= 0) continue;
        // Listed only if a tap on its centre would reach it.
        if (SelectableOf(RaycastSnapshot(s.screen.center())) != s.selectable) continue;
        out.push_back({s.selectable->name(), Rect{s.screen.x / screen.x, s.screen.y / screen.y,
                                                  s.screen.width / screen.x, s.screen.height / screen.y}});
    }
    return out;
}

std::vector<std::string> UiSystem::ActivePanels() const {
    std::vector<const UIPanel*> live;
    for (auto& r : panels_)
        if (const UIPanel* p = r.get(); p && p->isActiveAndEnabled()) live.push_back(p);
    std::sort(live.begin(), live.end(),
              [](const UIPanel* a, const UIPanel* b) { return a->orderSerial() < b->orderSerial(); });
    std::vector<std::string> out;
    for (const UIPanel* p : live) out.push_back(p->name());
    return out;
}

std::optional<Vector2> UiSystem::ButtonCentreViewport(const std::string& name) const {
    // When several share the name, the first in draw order is taken.
    for (const ButtonInfo& b : ActiveButtons())
        if (b.name == name) return b.viewport.center();
    return std::nullopt;
}

void UiSystem::Click(Selectable* s) {
    if (auto* b = dynamic_cast<Button*>(s)) {
        // The hook may destroy the button, so a Ref is tested before its listeners run. Toggles do
        // not go through the hook.
        Ref<Button> keep(b);
        if (clickHook_) clickHook_(*b);
        if (keep) b->onClick.Invoke();
    } else if (auto* t = dynamic_cast<Toggle*>(s)) {
        t->SetIsOn(!t->isOn());
    }
}

void UiSystem::UpdateStates(Selectable* hovered, bool held, float dt) {
    for (const SelectableItem& item : selectableItems_) {
        Selectable* s = item.selectable;
        Selectable::State st = Selectable::State::Normal;
        if (!s->IsInteractable()) st = Selectable::State::Disabled;
        else if (s == hovered && held && pressed_.get() == s) st = Selectable::State::Pressed;
        else if (s == hovered) st = Selectable::State::Highlighted;
        s->SetState(st, dt);
    }
}

void UiSystem::BeginFrame() {
    // Cleared each frame, so it is true only in the frame where a press lands on UI.
    pressStartedOverUI_ = false;
    PruneDead(canvases_);
    PruneDead(panels_);
    if (canvases_.empty()) {
        // Without a canvas the press is forgotten, so a canvas appearing later cannot complete it.
        pressed_.reset();
        return;
    }
    const Input& in = world_.System<Input>();
    const Vector2 p = in.mousePosition();
    Snapshot();
    Graphic* hit = RaycastSnapshot(p);
    Selectable* over = SelectableOf(hit);

    if (in.GetMouseButtonDown(0)) {
        // Any graphic hit counts as UI here, while pressed_ needs a selectable and becomes null
        // without one.
        pressStartedOverUI_ = hit != nullptr;
        pressed_ = over;
    }
    // Not an else branch: a tap that goes down and up within one frame still clicks.
    if (in.GetMouseButtonUp(0)) {
        Selectable* s = pressed_.get();
        pressed_.reset();
        // A click needs the release on the element where the press began, not canceled and still
        // interactable. pressed_ is a Ref, so an element destroyed in between reads as null.
        if (s && s == over && !in.pointerCanceled() && s->IsInteractable()) {
            Click(s);
            // The click may have shown or hidden elements: look again.
            Snapshot();
            // The earlier pointer may belong to an object the click destroyed, so it is replaced
            // from the fresh lists before UpdateStates uses it.
            over = SelectableOf(RaycastSnapshot(p));
        }
    }
    // A touch screen has no hover: only a mouse, or a finger that is down, points at something.
    const bool held = in.GetMouseButton(0);
    // Unscaled time keeps the tints fading while the time scale is 0.
    UpdateStates(in.mousePresent() || held ? over : nullptr, held, world_.time().unscaledDeltaTime);
}

// ---------------------------------------------------------------- tweens
namespace Tweens {

// The captured raw pointer relies on rt being the tween's owner: destroying it kills the tween
// before another write. A null rt gives an empty handle, on which chained setters do nothing.
TweenHandle AnchorPosTo(RectTransform* rt, Vector2 end, float seconds) {
    if (!rt) return {};
    return To<Vector2>(
        rt, [rt] { return rt->anchoredPosition; }, [rt](Vector2 v) { rt->anchoredPosition = v; }, end, seconds);
}
// Writes x alone, so it can run beside AnchorPosYTo on the same element.
TweenHandle AnchorPosXTo(RectTransform* rt, float end, float seconds) {
    if (!rt) return {};
    return To<float>(
        rt, [rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.x = v; }, end, seconds);
}
TweenHandle AnchorPosYTo(RectTransform* rt, float end, float seconds) {
    if (!rt) return {};
    return To<float>(
        rt, [rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; }, end, seconds);
}
TweenHandle SizeDeltaTo(RectTransform* rt, Vector2 end, float seconds) {
    if (!rt) return {};
    return To<Vector2>(
        rt, [rt] { return rt->sizeDelta; }, [rt](Vector2 v) { rt->sizeDelta = v; }, end, seconds);
}
// Writes alpha too, so it competes with a FadeTo running on the same graphic. The tint from
// SetState lives in stateTint and is not touched.
TweenHandle ColorTo(Graphic* g, Color end, float seconds) {
    if (!g) return {};
    return To<Vector4>(
        g, [g] { return g->color; }, [g](Vector4 c) { g->color = c; }, end, seconds);
}
// Changes only alpha, leaving the other channels to whoever sets them meanwhile.
TweenHandle FadeTo(Graphic* g, float endAlpha, float seconds) {
    if (!g) return {};
    return To<float>(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endAlpha, seconds);
}
// Nothing is clamped here; GetDrawQuad and RadialFillPolygon limit the amount to 0..1 when they
// read it.
TweenHandle FillAmountTo(Image* image, float end, float seconds) {
    if (!image) return {};
    return To<float>(
        image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; }, end, seconds);
}

}  // namespace Tweens
}  // namespace eng
