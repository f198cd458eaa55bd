#include "engine/camerarig/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Tween.h"

namespace eng {
namespace {

// ln(20): after `damping` seconds exp(-k t) leaves 5 % of the gap.
constexpr float kLn20 = 2.9957323f;
// A gap under this share of a screen pixel is closed at once: the
// exponential approach would otherwise creep for ever and the view would
// never be still (a still view is drawn from a cached picture).
constexpr float kDeadBandPixels = 0.25f;

struct LiveMember {
    Vector2 p;  // in the camera's right/up axes, world units
    float weight;
    float radius;
};

}  // namespace

void CameraRig::SetTargets(std::vector<TargetGroupMember> members) { members_ = std::move(members); }

Camera* CameraRig::ResolveCamera() const {
    if (Camera* c = camera.get()) return c;
    if (Camera* c = GetComponent<Camera>()) return c;
    return GetComponentInChildren<Camera>(true);
}

CameraRig::Goal CameraRig::ComputeGoal() const { return GoalFrom(nullptr); }

CameraRig::Goal CameraRig::GoalFrom(const StepInterpolation* drawing) const {
    Goal goal;
    Camera* cam = ResolveCamera();
    if (!cam) return goal;
    const Vector3 right = cam->transform()->right();
    const Vector3 up = cam->transform()->up();
    auto plane = [&](Vector3 p) { return Vector2(glm::dot(p, right), glm::dot(p, up)); };

    std::vector<LiveMember> live;
    float weightSum = 0;
    for (const TargetGroupMember& m : members_) {
        GameObject* g = m.target.get();
        if (!g || g->isDestroyPending() || !g->activeInHierarchy()) continue;
        Transform* t = g->transform();
        live.push_back(
            {plane(drawing ? drawing->DrawnPosition(t) : t->position()), m.weight, std::max(0.0f, m.radius)});
        if (m.weight > 0) weightSum += m.weight;
    }
    if (live.empty()) return goal;

    Vector2 centre(0);
    if (settings.centre == CameraRigSettings::Centre::BoundingBox) {
        Vector2 lo(INFINITY), hi(-INFINITY);
        for (auto& m : live) {
            lo = glm::min(lo, m.p - m.radius);
            hi = glm::max(hi, m.p + m.radius);
        }
        centre = (lo + hi) * 0.5f;
    } else if (weightSum > 0) {
        for (auto& m : live)
            if (m.weight > 0) centre += m.p * (m.weight / weightSum);
    } else {
        for (auto& m : live) centre += m.p / static_cast<float>(live.size());
    }
    centre += settings.offset;
    // An axis that does not pan frames around where the camera already is.
    const Vector2 now = plane(cam->transform()->position());
    if (!settings.panX || !pan_) centre.x = now.x;
    if (!settings.panY || !pan_) centre.y = now.y;

    float halfW = 0, halfH = 0;
    for (auto& m : live) {
        halfW = std::max(halfW, std::abs(m.p.x - centre.x) + m.radius);
        halfH = std::max(halfH, std::abs(m.p.y - centre.y) + m.radius);
    }
    const Vector2 margin = glm::clamp(settings.margin, Vector2(0), Vector2(0.45f));
    const Vector2 usable = Vector2(1) - 2.0f * margin;
    const float aspect = std::max(cam->aspect(), 1e-4f);
    const bool narrow = settings.designAspect > 0 && aspect < settings.designAspect;
    const float framed = narrow ? settings.designAspect : aspect;  // the shape the group is fitted into
    const float size = std::max(halfH / usable.y, halfW / (usable.x * framed));
    goal.valid = true;
    goal.centre = centre;
    goal.size = std::clamp(size, settings.minSize, std::max(settings.minSize, settings.maxSize));
    if (narrow) {
        const float grown = goal.size * (framed / aspect);
        if (settings.panY && pan_) goal.centre.y += (grown - goal.size) * (2 * settings.grownShareAbove - 1);
        goal.size = grown;
    }
    return goal;
}

void CameraRig::Step(float alpha, bool snap) {
    Camera* cam = ResolveCamera();
    if (!cam) return;
    const Goal goal = ComputeGoal();
    if (!goal.valid) return;
    const TweenSystem* tweens = world().GetSystem<TweenSystem>();
    const bool sizeTweened = !snap && tweens && tweens->IsTweening(static_cast<const Object*>(cam));
    const bool moveTweened = !snap && tweens &&
                             (tweens->IsTweening(transform()) || tweens->IsTweening(cam->transform()));

    // World units of a screen pixel.
    const float pixel = 2 * cam->orthographicSize / static_cast<float>(std::max(1, world().screen().height));
    const float deadBand = kDeadBandPixels * pixel;
    // What a closed gap leaves of rounding is left alone, or the view would
    // step by the last bit of its position frame after frame.
    const float closed = 1e-3f * pixel;
    if (framing_ && !sizeTweened) {
        const float gap = goal.size - cam->orthographicSize;
        if (std::fabs(gap) >= closed) cam->orthographicSize += std::fabs(gap) < deadBand ? gap : gap * alpha;
    }
    if (pan_ && !moveTweened) {
        const Vector3 right = cam->transform()->right();
        const Vector3 up = cam->transform()->up();
        const Vector3 p = cam->transform()->position();
        const Vector2 gap = goal.centre - Vector2(glm::dot(p, right), glm::dot(p, up));
        const float g = glm::length(gap);
        if (g >= closed) transform()->Translate((right * gap.x + up * gap.y) * (g < deadBand ? 1 : alpha));
        StepDrawnView(goal, alpha, snap, deadBand);
    } else {
        drawnShift_ = Vector2(0);
    }
}

// The view as drawn chases the goal of the targets as drawn (between physics
// steps), with the same damping; what it differs by from the view the game
// sees decays like any gap. The game's view (rays, the state dump) stays the
// physics one.
void CameraRig::StepDrawnView(const Goal& goal, float alpha, bool snap, float deadBand) {
    auto* drawing = world().GetSystem<StepInterpolation>();
    if (!drawing || snap) {
        drawnShift_ = Vector2(0);
        return;
    }
    const Goal drawnGoal = GoalFrom(drawing);
    if (!drawnGoal.valid) return;
    const Vector2 gap = drawnGoal.centre - goal.centre - drawnShift_;
    drawnShift_ += glm::length(gap) < deadBand ? gap : gap * alpha;
    Camera* cam = ResolveCamera();
    const Vector3 shift = cam->transform()->right() * drawnShift_.x + cam->transform()->up() * drawnShift_.y;
    if (shift != Vector3(0)) drawing->DrawAt(transform(), transform()->position() + shift);
}

void CameraRig::SnapToGoal() { Step(1, true); }

void CameraRig::LateUpdate() {
    // A screen that changes shape (a window resized, a phone turned) is
    // framed again at once, not eased into over the damping.
    if (Camera* cam = ResolveCamera()) {
        const float aspect = cam->aspect();
        const bool reshaped = lastAspect_ > 0 && std::abs(aspect - lastAspect_) > 1e-4f * lastAspect_;
        lastAspect_ = aspect;
        if (reshaped) {
            SnapToGoal();
            return;
        }
    }
    const float dt = world().time().deltaTime;
    const float alpha = settings.damping <= 0 ? 1.0f : 1.0f - std::exp(-dt * kLn20 / settings.damping);
    Step(alpha, false);
}

}  // namespace eng
