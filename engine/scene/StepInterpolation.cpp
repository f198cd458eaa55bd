/*
 * Draws moving bodies between two fixed steps by blending from the pose before the step to the one
 * after it. Record keeps both poses with the transform's version, and a later change of version
 * makes Drawn ignore the record. BeginDraw writes the blended poses and the DrawAt places straight
 * into the transforms, and EndDraw puts the real ones back, so the two must be paired, as
 * DrawScope does.
 */
#include <algorithm>

#include "engine/scene/Scene.h"

namespace eng {

// With 0.005 s left over and a step of 0.02 s this is 0.25. A step of zero gives 0, the start
// pose.
float World::fixedStepFraction() const {
    const float fdt = time_.fixedDeltaTime;
    return fdt > 0 ? std::clamp(fixedAccumulator_ / fdt, 0.0f, 1.0f) : 0.0f;
}

// The public setters would raise version_, and Drawn would then refuse the very record being
// drawn.
void Transform::SetDrawnLocalPose(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q;
    // Dirty the cached matrices of the subtree, leaving every version alone.
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->dirty_ = true;
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

// Call it after the step has moved t: the end pose and the version are read from t as it stands.
void StepInterpolation::Record(Transform* t, Vector3 fromPos, Quaternion fromRot) {
    Step& s = steps_[t];
    s.object = t->gameObject();
    s.fromPos = fromPos, s.fromRot = fromRot;
    s.toPos = t->position(), s.toRot = t->rotation();
    s.version = t->version();
}

void StepInterpolation::Forget(const Transform* t) { steps_.erase(t); }

void StepInterpolation::OnObjectDestroyed(GameObject* obj) {
    steps_.erase(obj->transform());
    std::erase_if(overrides_, [obj](const Override& o) { return o.object.get() == obj; });
}

// On false, pos and rot stay unset, and the real pose is the one to use.
bool StepInterpolation::Drawn(const Step& s, Vector3* pos, Quaternion* rot) const {
    const GameObject* g = s.object.get();
    if (!g || !g->activeInHierarchy() || g->transform()->version() != s.version) return false;
    if (s.fromPos == s.toPos && s.fromRot == s.toRot) return false;
    const float f = world_.fixedStepFraction();
    *pos = glm::mix(s.fromPos, s.toPos, f);
    *rot = glm::slerp(s.fromRot, s.toRot, f);
    return true;
}

Vector3 StepInterpolation::DrawnPosition(const Transform* t) const {
    // The nearest of its chain that is drawn elsewhere: a follower handed its
    // place, or a recorded body; what hangs below it moves with it.
    for (const Transform* a = t; a; a = a->parent()) {
        // An override wins over a record on the same ancestor and only shifts: with a at x=2,
        // o.pos at x=5 and t at x=3, the result is x=6.
        for (const Override& o : overrides_)
            if (o.object.get() && o.object->transform() == a) return t->position() + (o.pos - a->position());
        auto it = steps_.find(a);
        if (it == steps_.end()) continue;
        Vector3 p;
        Quaternion q;
        // A record that isn't blended ends the search; ancestors above it aren't asked.
        if (!Drawn(it->second, &p, &q)) return t->position();
        if (a == t) return p;
        // Turns the offset by the difference between drawn and real rotation, as if t were rigidly
        // fixed to a.
        return p + (q * glm::inverse(a->rotation())) * (t->position() - a->position());
    }
    return t->position();
}

void StepInterpolation::DrawAt(Transform* t, Vector3 worldPos) {
    for (Override& o : overrides_)
        if (o.object.get() == t->gameObject()) {
            o.pos = worldPos;
            return;
        }
    overrides_.push_back({t->gameObject(), worldPos});
}

void StepInterpolation::BeginDraw() {
    saved_.clear();
    const auto place = [this](Transform* t, Vector3 p, Quaternion q) {
        // Saved before the write, since EndDraw has no other source for the real pose.
        saved_.push_back({t, t->localPosition_, t->localRotation_});
        const Transform* parent = t->parent();
        if (parent) {
            p = Vector3(glm::inverse(parent->localToWorldMatrix()) * Vector4(p, 1));
            q = glm::inverse(parent->rotation()) * q;
        }
        t->SetDrawnLocalPose(p, q);
    };
    for (auto& [key, s] : steps_) {
        Vector3 p;
        Quaternion q;
        if (Drawn(s, &p, &q)) place(s.object->transform(), p, q);
    }
    // Runs after the records so that an override has the last word on position; the rotation stays
    // as it is by then.
    for (const Override& o : overrides_)
        if (GameObject* g = o.object.get()) place(g->transform(), o.pos, g->transform()->rotation());
}

void StepInterpolation::EndDraw() {
    // Backwards, because a transform with both a record and an override is saved twice, and its
    // first entry holds the real pose.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->t->SetDrawnLocalPose(it->p, it->q);
    saved_.clear();
}

StepInterpolation::DrawScope::DrawScope(World& w) : s(w.GetSystem<StepInterpolation>()) {
    if (s) s->BeginDraw();
}
StepInterpolation::DrawScope::~DrawScope() {
    if (s) s->EndDraw();
}

}  // namespace eng
