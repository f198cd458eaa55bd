/*
 * Runs one showing of a pop-up: enabling it places the text, each update lifts it, and after a
 * delay its alpha drains until the object deactivates itself. The colour makes a round trip
 * through the label, so disabling must restore full alpha there for the next enabling to read.
 */
#include "game/classic/TextAnimate.h"

#include <algorithm>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"

using namespace eng;

void TextAnimate::Awake() { startPos = transform()->localPosition(); }

void TextAnimate::OnEnable() {
    if (Label* label = GetComponent<Label>()) color = label->color;
    Camera* cam = Camera::main(world());
    if (pivot && cam) {
        const Vector3 p = cam->WorldToScreenPoint(pivot->transform()->position());
        PlaceAtScreenPoint(Vector2(p.x, p.y));
    } else {
        transform()->SetLocalPosition(startPos);
    }
    if (rotate) transform()->SetLocalEulerAngles(Vector3(0, 0, -179));
}

void TextAnimate::Update() {
    const float dt = world().time().deltaTime;
    timer += dt;
    if (timer > fadeDelay) {
        if (color.a > 0.01f) {
            // The loss is per update and ignores dt: at fadeSpeed 1 the text needs about 99
            // updates to fall from 1 to the 0.01 limit.
            color.a -= 0.01f * fadeSpeed;
            ApplyColor();
        } else {
            gameObject()->SetActive(false);
            return;
        }
    }
    Vector3 p = transform()->localPosition();
    p.y += dt * 100 * speed;
    transform()->SetLocalPosition(p);
    if (rotate)
        transform()->SetLocalRotation(glm::slerp(transform()->localRotation(), kIdentity, std::min(dt * 10, 1.0f)));
}

void TextAnimate::OnDisable() {
    // OnEnable copies the label's colour back, so a faded alpha left here would make the next
    // showing start almost invisible.
    color.a = 1;
    ApplyColor();
    timer = 0;
}

void TextAnimate::ApplyColor() {
    if (Label* label = GetComponent<Label>()) label->color = color;
}

void TextAnimate::PlaceAtScreenPoint(Vector2 pixels) {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->GetScreenRect();
    const Vector2 now{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
    // Screen pixels per local unit of the parent: the element's own scale
    // divided out of its chain's scale.
    const Vector3 own = transform()->localScale();
    Vector2 perUnit = rt->ScreenScale();
    // With a chain scale of 3 and an own scale of 1.5, one parent unit covers 2 pixels, so a
    // 40-pixel gap becomes a move of 20 units.
    if (own.x != 0) perUnit.x /= own.x;
    if (own.y != 0) perUnit.y /= own.y;
    // A zero scale cannot be divided by; the element then stays where it is.
    if (perUnit.x == 0 || perUnit.y == 0) return;
    Vector3 p = transform()->localPosition();
    p.x += (pixels.x - now.x) / perUnit.x;
    p.y += (pixels.y - now.y) / perUnit.y;
    transform()->SetLocalPosition(p);
}
