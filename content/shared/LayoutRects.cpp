/*
 * Measures where readable screen text and panels lie, in viewport units. Canvas labels are read
 * from the UI draw list, in drawing order, while world-space HUD groups are rebuilt from their
 * sprites and texts: each visible piece adds four projected corners to a growing box, one box per
 * ViewAnchor. Drawing order matters, because a full-screen panel wipes the labels gathered before
 * it and also keeps the world-space groups out of the result. The helpers only write to the box
 * they are handed, so nothing carries over between calls.
 */
#include "content/shared/LayoutRects.h"

#include <algorithm>
#include <cmath>

#include "content/shared/SceneParts.h"
#include "engine/ui/UI.h"

using namespace eng;

namespace content {
namespace {

// A growing box in viewport units.
struct Box {
    // Starts inside out, so the first point added sets both corners. Until then lo exceeds hi and
    // valid() is false, which is how a group with nothing to show is told apart.
    Vector2 lo{INFINITY}, hi{-INFINITY};
    void Add(Vector2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    bool valid() const { return lo.x <= hi.x && lo.y <= hi.y; }
    Rect rect() const { return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

// A local-space rectangle of a renderer, as the camera shows it.
void AddQuad(Box& box, const Camera& cam, const Matrix4& m, Vector2 lo, Vector2 hi) {
    // All four corners are needed: once the matrix or the tilted camera turns the quad, lo and hi
    // alone no longer bound it.
    for (Vector2 c : {lo, hi, Vector2(lo.x, hi.y), Vector2(hi.x, lo.y)})
        box.Add(Vector2(cam.WorldToViewportPoint(Vector3(m * Vector4(c, 0, 1)))));
}

// A text's extent, from its line height: DejaVu Sans Bold's capitals and
// digits advance about 0.62 of the line height.
void AddText(Box& box, const Camera& cam, const TextMesh& t) {
    if (t.text.empty() || t.color.a <= 0.02f) return;
    size_t longest = 0, lines = 1, run = 0;
    for (char ch : t.text) {
        if (ch == '\n') ++lines, run = 0;
        else longest = std::max(longest, ++run);
    }
    // The widest line sets the width: "AB\nCDE" at size 1 counts 3 characters and 2 lines, giving
    // a width of 1.86.
    const float w = 0.62f * t.characterSize * static_cast<float>(longest);
    const float h = t.characterSize * t.lineSpacing * static_cast<float>(lines);
    // The anchor is read as a three-by-three grid, row by row from the top left. Value 5 gives
    // column 2 and row 1, so the text ends at the origin and is centred on it in height.
    const int a = static_cast<int>(t.anchor);
    const float x0 = a % 3 == 0 ? 0 : a % 3 == 1 ? -w * 0.5f : -w;
    const float y0 = a / 3 == 0 ? -h : a / 3 == 1 ? -h * 0.5f : 0;
    AddQuad(box, cam, t.transform()->localToWorldMatrix(), {x0, y0}, {x0 + w, y0 + h});
}

void AddSprite(Box& box, const Camera& cam, const SpriteRenderer& s) {
    if (!s.sprite || s.color.a <= 0.02f) return;
    const Vector2 size = s.drawSize();
    // The pivot is a fraction of the size: 0.5 on a 2-unit sprite puts the quad from -1 to 1.
    const Vector2 lo = -s.sprite->pivot * size;
    AddQuad(box, cam, s.transform()->localToWorldMatrix(), lo, lo + size);
}

}  // namespace

LayoutRects DescribeLayout(World& world) {
    LayoutRects out;
    bool covered = false;  // a full-screen panel hides the court and its HUD
    if (UiSystem* ui = world.GetSystem<UiSystem>()) {
        for (Graphic* g : ui->DrawList()) {
            // A panel over the whole screen (a modal backdrop) hides what was drawn before it.
            if (g->GetComponent<UIPanel>()) {
                const Rect r = g->rectTransform() ? g->rectTransform()->GetViewportRect() : Rect{};
                // The small tolerance lets a stretched panel count as full screen despite rounding
                // in its rectangle.
                if (r.x <= 0.01f && r.y <= 0.01f && r.width >= 0.98f && r.height >= 0.98f) {
                    out.labels.clear();
                    covered = true;
                }
            }
            auto* label = dynamic_cast<Label*>(g);
            if (!label || label->text.empty() || label->drawColor().a <= 0.02f || SelectableOf(label)) continue;
            out.labels.push_back({label->gameObject()->name(), label->rectTransform()->GetViewportRect()});
        }
        // Panels are collected apart from the draw list, so a covering backdrop clears labels but
        // no panel entries.
        for (UIPanel* p : world.FindObjectsOfType<UIPanel>())
            if (RectTransform* rt = p->GetComponent<RectTransform>())
                out.panels.push_back({p->gameObject()->name(), rt->GetViewportRect()});
    }
    if (Camera* cam = Camera::main(world); cam && !covered) {
        for (ViewAnchor* anchor : world.FindObjectsOfType<ViewAnchor>()) {
            Box box;
            for (SpriteRenderer* s : anchor->gameObject()->GetComponentsInChildren<SpriteRenderer>())
                if (s->visible()) AddSprite(box, *cam, *s);
            for (TextMesh* t : anchor->gameObject()->GetComponentsInChildren<TextMesh>())
                if (t->visible()) AddText(box, *cam, *t);
            if (box.valid()) out.labels.push_back({anchor->gameObject()->name(), box.rect()});
        }
    }
    return out;
}

}  // namespace content
