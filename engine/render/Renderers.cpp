/*
 * Registers renderers with their world's draw list and supplies the run-time values behind them:
 * materials, sprite sizes, line points, trail points, gradient and curve values, and colour, fade
 * and zoom tweens. Enabling a renderer adds it to the registry and disabling removes it; both only
 * mark the list stale, and it is rebuilt when next asked for. Trails build on the same enable
 * hook, then age and extend their points in each LateUpdate. The tweens write straight into the
 * fields or material colours of their target.
 */
#include <algorithm>

#include "engine/render/Render.h"

namespace eng {

// ---------------------------------------------------------------- registry
void Renderer::OnEnable() { world().System<RenderRegistry>().Add(this); }
void Renderer::OnDisable() {
    if (RenderRegistry* reg = world().GetSystem<RenderRegistry>()) reg->Remove(this);
}

// Adding a renderer twice leaves its place and serial alone. One that was removed and comes back
// goes to the end with a new, higher serial, so entries_ stays in serial order.
void RenderRegistry::Add(Renderer* r) {
    for (const Ref<Renderer>& e : entries_)
        if (e.get() == r) return;
    r->serial_ = nextSerial_++;
    entries_.emplace_back(r);
    dirty_ = true;
    ++version_;
}

void RenderRegistry::Remove(Renderer* r) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [r](const Ref<Renderer>& e) { return e.get() == r; });
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
    ++version_;
}

const std::vector<Renderer*>& RenderRegistry::renderers() {
    // A renderer destroyed without OnDisable (world teardown) leaves a dead
    // Ref behind; drop those before handing the list out.
    bool anyDead = false;
    for (const Ref<Renderer>& e : entries_) anyDead |= !e;
    if (anyDead) {
        std::erase_if(entries_, [](const Ref<Renderer>& e) { return !e; });
        dirty_ = true;
    }
    // live_ changes only here, so a renderer enabled or disabled while a caller walks the list
    // does not disturb that walk unless renderers() is called again during it.
    if (dirty_) {
        live_.clear();
        for (const Ref<Renderer>& e : entries_) live_.push_back(e.get());
        dirty_ = false;
    }
    return live_;
}

// ---------------------------------------------------------------- mesh
Material* MeshRenderer::material() {
    // A sharedMaterial assigned after the last call is copied afresh.
    if (!instance_ || instance_ != sharedMaterial) {
        // With no sharedMaterial the renderer gets a fresh white Lit material, so the result is
        // not null.
        instance_ = sharedMaterial ? sharedMaterial->Instantiate() : Material::Create();
        sharedMaterial = instance_;
    }
    return instance_.get();
}

void MeshRenderer::SetMaterial(MaterialPtr m) {
    sharedMaterial = m;
    // Making both pointers equal is what stops material() from copying m. A null m leaves both
    // empty, and the next material() call creates a default one.
    instance_ = std::move(m);
}

Material* MeshRenderer::drawnMaterial() const {
    // The shared_ptr stays set after Material::Destroy, so a null test alone would miss a dead
    // material.
    Material* m = sharedMaterial.get();
    return m && m->IsAlive() ? m : nullptr;
}

// ---------------------------------------------------------------- sprite
Vector2 SpriteRenderer::drawSize() const {
    // Both sides must be positive: a size of (2, 0) falls back to the natural size, 0.64 units for
    // 64 pixels at 100 per unit.
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->sizeInUnits() : Vector2(0);
}

// ---------------------------------------------------------------- line
Vector3 LineRenderer::WorldPosition(int i) const {
    // at() throws for an index past the end, and for a negative one too, since the cast makes it
    // huge.
    const Vector3 p = positions.at(static_cast<size_t>(i));
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

// ---------------------------------------------------------------- trail
void TrailRenderer::OnEnable() {
    // The base call does the registering; without it the trail would not enter the draw list.
    Renderer::OnEnable();
    Clear();
}

void TrailRenderer::LateUpdate() {
    const double now = world().time().time;
    while (!points_.empty() && now - points_.front().time > static_cast<double>(time)) points_.pop_front();
    // Expiry runs before this test, so a trail that stops emitting still shrinks away.
    if (!emitting || time <= 0) return;
    // Where the object is drawn: the trail's head stays on a body drawn between steps.
    const StepInterpolation* drawing = world().GetSystem<StepInterpolation>();
    const Vector3 p = drawing ? drawing->DrawnPosition(transform()) : transform()->position();
    // Distance is measured from the last stored point, not the last frame, so slow movement adds
    // up: at 0.02 units a frame and a minimum of 0.05, every third frame lays a point.
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

// ---------------------------------------------------------------- curves
Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Colors::white;
    if (t <= keys.front().time) return keys.front().color;
    // The first key at or after t ends the segment. Two keys at the same time make a step: that
    // time gives the earlier colour, anything just past it starts from the later.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float k = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return glm::mix(keys[i - 1].color, keys[i].color, k);
        }
    return keys.back().color;
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float k = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            // With keys (0, 1) and (1, 0), t = 0.25 gives 1 + (0 - 1) * 0.25 = 0.75. Past the last
            // key its value holds.
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * k;
        }
    return keys.back().value;
}

// ---------------------------------------------------------------- tweens
namespace Tweens {

TweenHandle ColorTo(World& world, Material* m, Color end, float seconds) {
    if (!m) return {};
    return To<Color>(
        world, m, [m] { return m->color(); }, [m](Color c) { m->SetColor(c); }, end, seconds);
}

TweenHandle FadeTo(World& world, Material* m, float endAlpha, float seconds) {
    if (!m) return {};
    return To<float>(
        world, m, [m] { return m->color().a; },
        [m](float a) {
            // The colour is read again at each step, so red, green and blue changed elsewhere
            // during the fade are kept.
            Color c = m->color();
            c.a = a;
            m->SetColor(c);
        },
        endAlpha, seconds);
}

// This drives all four channels, alpha included, so a FadeTo running on the same sprite writes the
// same alpha.
TweenHandle ColorTo(SpriteRenderer* r, Color end, float seconds) {
    if (!r) return {};
    return To<Color>(
        r, [r] { return r->color; }, [r](Color c) { r->color = c; }, end, seconds);
}

TweenHandle FadeTo(SpriteRenderer* r, float endAlpha, float seconds) {
    if (!r) return {};
    return To<float>(
        r, [r] { return r->color.a; }, [r](float a) { r->color.a = a; }, endAlpha, seconds);
}

TweenHandle ColorTo(TextMesh* t, Color end, float seconds) {
    if (!t) return {};
    return To<Color>(
        t, [t] { return t->color; }, [t](Color c) { t->color = c; }, end, seconds);
}

TweenHandle FadeTo(TextMesh* t, float endAlpha, float seconds) {
    if (!t) return {};
    return To<float>(
        t, [t] { return t->color.a; }, [t](float a) { t->color.a = a; }, endAlpha, seconds);
}

TweenHandle OrthoSizeTo(Camera* c, float end, float seconds) {
    if (!c) return {};
    return To<float>(
        c, [c] { return c->orthographicSize; }, [c](float s) { c->orthographicSize = s; }, end, seconds);
}

}  // namespace Tweens
}  // namespace eng
