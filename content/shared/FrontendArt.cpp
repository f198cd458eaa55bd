/*
 * Builds the basic UI pieces and paints the icons that go on them. UiObject makes the laid-out
 * object that buttons and icons start from, and MakeButton puts a card, a Button and an optional
 * caption on it. Each icon is a signed distance function, negative inside the shape, put together
 * from a few primitives: min joins two shapes, and max with a negated one cuts it out. Paint turns
 * such a function into a white sprite with soft edges and keeps it by name and size.
 */
#include "content/shared/FrontendArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "game/shared/TextScaleFollower.h"

using namespace eng;

namespace content::frontend {

RectTransform* UiObject(World& w, const std::string& name, Transform* parent, const RectDef& def) {
    GameObject* g = w.CreateGameObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->Apply(def);
    return rt;
}

Label* AddLabel(GameObject* g, const std::string& text, float size, bool bold, Color color, TextAnchor align) {
    auto* l = g->AddComponent<Label>();
    l->text = text;
    l->fontSize = size;
    l->bold = bold;
    l->color = color;
    l->alignment = align;
    // Text stays on its line unless the string itself holds a line break, so a long text needs its
    // own "\n".
    l->wrap = false;
    l->outlineColor = Color(0, 0, 0, 0.85f);
    // The outline grows with the text but stays at least 1.5: size 46 gives 2.3, while size 30 and
    // below give 1.5.
    l->outlineWidth = std::max(1.5f, size / 20);
    return l;
}

Image* AddCard(GameObject* g, Color color, bool raycastTarget) {
    auto* img = g->AddComponent<Image>();
    // The 22 unit corners leave 20 of the 64 in the middle; as a sliced image the card stretches
    // there and its corners keep their shape.
    img->sprite = Sprites::RoundedRect(64, 64, 22);
    img->type = ImageType::Sliced;
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

Canvas* MakeCanvas(World& w, const std::string& name, int sortingOrder) {
    GameObject* g = w.CreateGameObject(name);
    auto* c = g->AddComponent<Canvas>();
    c->referenceResolution = {1280, 720};
    c->expand = true;  // every shape of screen, upright phones too
    c->sortingOrder = sortingOrder;
    g->AddComponent<TextScaleFollower>();
    return c;
}

// The card is made a raycast target so that the button's whole area takes presses. An empty
// caption creates no "Text" child, and code that looks that child up by name, as the settings rows
// do, has to pass a caption.
Button* MakeButton(World& w, Transform* parent, const ButtonDef& def) {
    RectTransform* rt = UiObject(w, def.name, parent, def.rect);
    AddCard(rt->gameObject(), def.color, true);
    auto* b = rt->gameObject()->AddComponent<Button>();
    if (!def.caption.empty()) {
        RectTransform* text = UiObject(w, "Text", rt->transform(), RectDef::Stretch());
        Label* l = AddLabel(text->gameObject(), def.caption, def.captionSize, true, def.captionColor);
        l->outlineColor = Color(0, 0, 0, 0);  // dark ink on the accent needs none
    }
    return b;
}

Image* AddIcon(World& w, Transform* parent, const std::string& name, SpritePtr sprite, Color color, float inset) {
    RectTransform* rt = UiObject(w, name, parent, RectDef::Stretch(Vector4(inset)));
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->preserveAspect = true;
    // Lets a press on the icon go through to the button underneath.
    img->raycastTarget = false;
    return img;
}

// ---------------------------------------------------------------- icons
namespace {

// Signed distances in icon units (the icon spans -1..1 on both axes, y up).
float Circle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }
float Box(Vector2 p, Vector2 c, Vector2 half, float round = 0) {
    const Vector2 q = glm::abs(p - c) - half + Vector2(round);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    // The nearest point on the line, held between the two ends, which gives the stroke round caps.
    // The ends must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// An arc of a ring around c: radius r, half thickness t, within ±halfAngle (radians) of +x.
float Arc(Vector2 p, Vector2 c, float r, float t, float halfAngle) {
    const Vector2 d = p - c;
    const float ang = std::atan2(d.y, d.x);
    if (std::fabs(ang) <= halfAngle) return std::fabs(glm::length(d) - r) - t;
    // Beyond the arc's angle the nearest part is one of its two ends, which again gives round
    // caps.
    const Vector2 e1 = c + r * Vector2(std::cos(halfAngle), std::sin(halfAngle));
    const Vector2 e2 = c + r * Vector2(std::cos(halfAngle), -std::sin(halfAngle));
    return std::min(glm::length(p - e1), glm::length(p - e2)) - t;
}
// A convex polygon (counter-clockwise): the largest edge-plane distance (exact enough for icons).
float Convex(Vector2 p, std::initializer_list<Vector2> pts) {
    const std::vector<Vector2> v(pts);
    float d = -1e9f;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector2 a = v[i], b = v[(i + 1) % v.size()];
        // Points outward for corners in counter-clockwise order; in clockwise order inside and
        // outside would trade places. Neighbouring corners must differ, since a zero-length edge
        // cannot be normalized.
        const Vector2 n = glm::normalize(Vector2(b.y - a.y, a.x - b.x));
        d = std::max(d, glm::dot(p - a, n));
    }
    return d;
}

using Shape = std::function<float(Vector2)>;

// The key is the name and size, not the shape, so each shape needs a name of its own or it gets
// another's picture. The lock is held while drawing, so two threads asking for the same icon draw
// it once; sdf must not call Paint itself, as the mutex is not recursive.
SpritePtr Paint(const std::string& name, int size, const Shape& sdf) {
    static std::mutex m;
    static std::unordered_map<std::string, SpritePtr> cache;
    const std::string key = name + "/" + std::to_string(size);
    std::lock_guard<std::mutex> lock(m);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto img = Image2D::Create(size, size);
    const float px = 2.0f / size;  // icon units per pixel
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vector2 p(-1 + (x + 0.5f) * px, -1 + (y + 0.5f) * px);
            // Turns distance into opacity over one pixel: half covered on the edge, solid from
            // half a pixel inside, clear from half a pixel outside.
            const float cover = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f);
            img->SetPixel(x, y, Color(1, 1, 1, cover));
        }
    SpritePtr s = Sprites::FromImage(img, name, static_cast<float>(size));
    cache[key] = s;
    return s;
}

// The body reaches x = -0.46 and the cone starts at -0.5, so the two overlap and join without a
// gap.
float Speaker(Vector2 p) {
    const float body = Box(p, {-0.62f, 0}, {0.16f, 0.22f}, 0.04f);
    const float cone = Convex(p, {{-0.5f, -0.22f}, {-0.12f, -0.58f}, {-0.12f, 0.58f}, {-0.5f, 0.22f}});
    return std::min(body, cone);
}

}  // namespace

namespace Icons {

SpritePtr SoundOn(int size) {
    return Paint("IconSoundOn", size, [](Vector2 p) {
        float d = Speaker(p);
        // Both waves are centred on the cone's wide end at x = -0.12, so they seem to spread from
        // it.
        d = std::min(d, Arc(p, {-0.12f, 0}, 0.34f, 0.06f, 0.8f));
        d = std::min(d, Arc(p, {-0.12f, 0}, 0.62f, 0.06f, 0.85f));
        return d;
    });
}

SpritePtr SoundOff(int size) {
    return Paint("IconSoundOff", size, [](Vector2 p) {
        float d = Speaker(p);
        d = std::min(d, Segment(p, {0.18f, -0.3f}, {0.74f, 0.3f}, 0.07f));
        d = std::min(d, Segment(p, {0.18f, 0.3f}, {0.74f, -0.3f}, 0.07f));
        return d;
    });
}

SpritePtr Leaderboard(int size) {
    return Paint("IconLeaderboard", size, [](Vector2 p) {
        // The three bars stand on one base line, y = -0.7 (for this one -0.12 - 0.58), and their
        // tops are at 0.46, 0.04 and -0.18. A change of height has to move the centre too.
        float d = Box(p, {0, -0.12f}, {0.22f, 0.58f}, 0.05f);
        d = std::min(d, Box(p, {-0.52f, -0.33f}, {0.2f, 0.37f}, 0.05f));
        d = std::min(d, Box(p, {0.52f, -0.44f}, {0.2f, 0.26f}, 0.05f));
        return d;
    });
}

SpritePtr Exit(int size) {
    return Paint("IconExit", size, [](Vector2 p) {
        // An open door frame on the right, an arrow pointing out to the left.
        const float frame = std::max(Box(p, {0.35f, 0}, {0.38f, 0.72f}, 0.08f), -Box(p, {0.35f, 0}, {0.24f, 0.58f}));
        const float gap = Box(p, {-0.05f, 0}, {0.1f, 0.22f});
        // Notches the frame's left post before the arrow is added; cut afterwards, the notch would
        // take a piece out of the arrow as well.
        float d = std::max(frame, -gap);
        d = std::min(d, Segment(p, {-0.75f, 0}, {0.2f, 0}, 0.08f));
        d = std::min(d, Segment(p, {-0.75f, 0}, {-0.45f, 0.3f}, 0.08f));
        d = std::min(d, Segment(p, {-0.75f, 0}, {-0.45f, -0.3f}, 0.08f));
        return d;
    });
}

SpritePtr Finger(int size) {
    return Paint("IconFinger", size, [](Vector2 p) {
        // A pointing index finger above a fist.
        float d = Segment(p, {-0.1f, -0.05f}, {-0.1f, 0.78f}, 0.15f);
        d = std::min(d, Box(p, {0.05f, -0.45f}, {0.42f, 0.38f}, 0.2f));
        d = std::min(d, Segment(p, {0.2f, -0.1f}, {0.2f, 0.12f}, 0.13f));
        d = std::min(d, Segment(p, {0.45f, -0.15f}, {0.45f, 0.05f}, 0.12f));
        return d;
    });
}

SpritePtr Basketball(int size) {
    return Paint("IconBasketball", size, [](Vector2 p) {
        const float ball = Circle(p, {0, 0}, 0.9f);
        // Seams cut out of the disc: two lines and two side curves.
        float seam = std::fabs(p.x) - 0.04f;
        seam = std::min(seam, std::fabs(p.y) - 0.04f);
        // The side seams are rings around points outside the ball: 1.25 - 0.95 puts them at x =
        // -0.3 and 0.3 on the middle line, each bending towards the centre.
        seam = std::min(seam, std::fabs(Circle(p, {-1.25f, 0}, 0.95f)) - 0.04f);
        seam = std::min(seam, std::fabs(Circle(p, {1.25f, 0}, 0.95f)) - 0.04f);
        return std::max(ball, -seam);
    });
}

}  // namespace Icons
}  // namespace content::frontend
