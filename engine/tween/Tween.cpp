/*
 * Runs timed animations for a world. Each tween is one state shared by the system's list and its
 * handles, so a handle can still be queried after the system has dropped the tween. AfterUpdate
 * adds the frame's time to the running tweens; a state turns its elapsed time into a loop number
 * and a time within that loop, eases that and passes the factor to its apply callback, which the
 * shortcuts use to write a transform. BeginFrame has to advance the frame number between adding a
 * tween and updating it, because AfterUpdate skips tweens born in the current frame.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float halfPi = std::numbers::pi_v<float> * 0.5f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives -1 + 2.5 * 0.75 =
        // 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InSine: return 1 - std::cos(t * halfPi);
        case Ease::OutSine: return std::sin(t * halfPi);
        case Ease::InOutSine: return -(std::cos(std::numbers::pi_v<float> * t) - 1) * 0.5f;
    }
    // An ease value that matches no case acts as linear.
    return t;
}

namespace detail {

// Frame times are summed in float-sized steps (0.02f is slightly under 0.02),
// so a 1 s tween would otherwise need a 51st frame of 0.02 s to end.
constexpr double kTimeEpsilon = 1e-5;

// Once finished is set it stays set, and Finish empties the callbacks with it, so a finished state
// is inert however long a handle keeps it.
struct TweenState {
    const void* id = nullptr;
    Ref<Object> owner;
    // Tells a tween added without an owner from one whose owner has gone; the owner reference is
    // empty in both cases.
    bool owned = false;
    TweenDef def;
    std::function<void()> begin;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    double elapsed = 0;  // seconds advanced, delay included
    uint64_t bornFrame = 0;
    bool started = false;
    bool paused = false;
    bool finished = false;  // completed or killed

    bool OwnerGone() const { return owned && !owner; }
    bool Active() const { return !finished && !OwnerGone(); }
    // Zero counts as one play; a negative count means endless.
    int Loops() const { return def.loops == 0 ? 1 : def.loops; }

    // Drops the callbacks so that whatever they captured is released now.
    void Finish() {
        finished = true;
        begin = nullptr;
        apply = nullptr;
        onComplete = nullptr;
    }

    void Begin() {
        if (started) return;
        // Set before the callback runs, so the start values are captured once, even if the
        // callback leads back here.
        started = true;
        if (begin) begin();
    }

    // Writes the value of loop `cycle` at loop-local time u (0..1).
    void ApplyAt(int cycle, float u) {
        // Odd yoyo loops feed the ease reversed time and so retrace the same curve: InQuad at u =
        // 0.25 on the way back gives 0.75 * 0.75 = 0.5625.
        bool backwards = def.loopType == LoopType::Yoyo && (cycle % 2) == 1;
        float k = EaseValue(def.ease, backwards ? 1 - u : u);
        // Each incremental loop starts where the last one ended, so the factor passes 1: loop 2 at
        // a linear u of 0.5 gives 2.5, which takes a move from 0 to 10 to 25.
        if (def.loopType == LoopType::Incremental) k += static_cast<float>(cycle);
        if (apply) apply(k);
    }

    // The final state: end of the last loop, or the end value for endless loops.
    void ApplyFinal() {
        int loops = Loops();
        if (loops < 0) {
            ApplyAt(0, 1);
        } else {
            // The last loop decides the resting value: two yoyo loops end at factor 0, back at the
            // start, and three incremental ones at factor 3.
            ApplyAt(loops - 1, 1);
        }
    }

    void Complete() {
        // Take the callback first: it may start tweens or kill this one.
        auto cb = std::move(onComplete);
        // Finishing comes before the callback, which therefore sees an inactive tween; a Kill from
        // inside it returns at once and cannot complete the tween twice.
        Finish();
        if (cb) cb();
    }

    // Advances by dt seconds; completes the tween when its last loop ends.
    void Advance(double dt) {
        elapsed += dt;
        double t = elapsed - def.delay;
        // Still inside the delay. Within the tolerance of its end the delay counts as over, and
        // the small negative rest is set to 0.
        if (t < -kTimeEpsilon) return;
        if (t < 0) t = 0;
        Begin();
        if (finished) return;  // begin() may have killed it
        double d = def.duration;
        int loops = Loops();
        // Handled before the divisions by d below. An endless tween of no duration also completes
        // here, on its first advance past the delay.
        if (d <= 0) {
            ApplyFinal();
            Complete();
            return;
        }
        if (loops > 0 && t >= d * loops - kTimeEpsilon) {
            ApplyFinal();
            Complete();
            return;
        }
        double cycles = t / d;
        // The tolerance, scaled to loops, moves a time just short of a boundary into the next
        // loop: with d = 1, t = 0.999995 gives loop 1 and a slightly negative u, clamped to 0. In
        // the plain case d = 0.5, t = 1.2 gives 2.4 loops, so loop 2 at u / d = 0.4.
        int cycle = static_cast<int>(std::floor(cycles + kTimeEpsilon / d));
        double u = t - cycle * d;
        if (u < 0) u = 0;
        ApplyAt(cycle, static_cast<float>(u / d));
    }

    void Kill(bool complete) {
        if (!Active()) return;
        if (complete) {
            // A tween killed during its delay has not read its start value yet; it must do so
            // before the final value is worked out from it.
            Begin();
            if (finished) return;
            ApplyFinal();
            Complete();
        } else {
            Finish();
        }
    }
};

}  // namespace detail

// ---------------------------------------------------------------- handle
TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (state_) state_->def.ease = ease;
    return *this;
}
TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (state_) {
        state_->def.loops = loops < 0 ? -1 : loops;
        state_->def.loopType = type;
    }
    return *this;
}
TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Fixed once the tween has started: loop time is elapsed minus delay, so a later change would
    // make the value jump.
    if (state_ && !state_->started) state_->def.delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (state_) state_->def.ignoreTimeScale = ignoreTimeScale;
    return *this;
}
TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    // A finished tween would never call or release the callback, so it is not stored.
    if (state_ && state_->Active()) state_->onComplete = std::move(callback);
    return *this;
}
void TweenHandle::Kill(bool complete) const {
    if (!state_) return;
    auto keep = state_;  // the callback may drop the last other reference
    keep->Kill(complete);
}
void TweenHandle::Pause() const {
    if (state_) state_->paused = true;
}
void TweenHandle::Play() const {
    if (state_) state_->paused = false;
}
bool TweenHandle::IsActive() const { return state_ && state_->Active(); }
bool TweenHandle::IsPlaying() const { return IsActive() && !state_->paused; }
// Includes the delay, while Duration is the length of a single loop without it.
float TweenHandle::Elapsed() const { return state_ ? static_cast<float>(state_->elapsed) : 0.0f; }
float TweenHandle::Duration() const { return state_ ? state_->def.duration : 0.0f; }

// ---------------------------------------------------------------- system
TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem::~TweenSystem() {
    // Handles outlive the world in tests and game code: make them read inactive.
    for (auto& s : tweens_) s->Finish();
}

TweenHandle TweenSystem::Add(const void* id, Object* owner, const TweenDef& def, std::function<void()> begin,
                             std::function<void(float)> apply) {
    auto s = std::make_shared<detail::TweenState>();
    s->id = id;
    // Without an owner the tween runs until it ends, is killed or the system is destroyed.
    s->owned = owner != nullptr;
    s->owner = Ref<Object>(owner);
    s->def = def;
    s->def.delay = std::max(0.0f, def.delay);
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    s->bornFrame = frame_;
    tweens_.push_back(s);
    return TweenHandle(std::move(s));
}

int TweenSystem::Kill(const void* id, bool complete) {
    // A null id matches nothing, so tweens added under null can't be stopped this way.
    if (!id) return 0;
    int n = 0;
    // By index, on copies: a completion callback may add or kill tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto s = tweens_[i];
        if (s->id == id && s->Active()) {
            s->Kill(complete);
            ++n;
        }
    }
    return n;
}

void TweenSystem::KillAll(bool complete) {
    // The count is taken up front, so tweens that completion callbacks add during the pass survive
    // it.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        auto s = tweens_[i];
        s->Kill(complete);
    }
}

bool TweenSystem::IsTweening(const void* id) const {
    if (!id) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [id](auto& s) { return s->id == id && s->Active(); });
}

size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& s) { return s->Active(); }));
}

void TweenSystem::BeginFrame() { ++frame_; }

void TweenSystem::AfterUpdate() {
    const Time& time = world_.time();
    // Tweens added during this pass (by callbacks) wait for the next frame.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = tweens_[i];
        if (!s->Active()) continue;
        if (s->bornFrame == frame_ || s->paused) continue;
        double dt = s->def.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
        // A tween that has not started still gets a zero step, so with time stopped and no delay
        // it reads its start value and writes its first one.
        if (dt <= 0 && s->started) continue;
        s->Advance(dt);
    }
    // Removal waits until the loop is over, because callbacks run inside it and the indices must
    // not shift. Killed tweens stay listed until this point.
    std::erase_if(tweens_, [](const auto& s) {
        if (s->Active()) return false;
        s->Finish();  // dropped with its owner: release its callbacks
        return true;
    });
}

// ---------------------------------------------------------------- shortcuts
namespace Tweens {
namespace {

TweenSystem* SystemOf(Transform* t) {
    if (!t || !t->gameObject()) return nullptr;
    return &t->gameObject()->world().System<TweenSystem>();
}

// A tween of one Vector3 property of a transform.
template <class Get, class Set>
TweenHandle TransformTween(Transform* t, Vector3 end, float seconds, Get get, Set set) {
    TweenSystem* sys = SystemOf(t);
    if (!sys) return {};
    // Shared because begin fills it and apply reads it later. From 2 to 10, a factor of 0.25
    // writes 2 + 8 * 0.25 = 4.
    auto start = std::make_shared<Vector3>();
    TweenDef def;
    def.duration = seconds;
    return sys->Add(
        t, t->gameObject(), def, [t, start, get] { *start = get(t); },
        [t, start, end, set](float k) { set(t, *start + (end - *start) * k); });
}

// A tween of one axis of a transform's position, leaving the others free.
template <class Get, class Set>
TweenHandle AxisTween(Transform* t, int axis, float end, float seconds, Get get, Set set) {
    TweenSystem* sys = SystemOf(t);
    if (!sys) return {};
    auto start = std::make_shared<float>();
    TweenDef def;
    def.duration = seconds;
    return sys->Add(
        t, t->gameObject(), def, [t, start, axis, get] { *start = get(t)[axis]; },
        [t, start, end, axis, get, set](float k) {
            // Read afresh on each step, so that MoveXTo and MoveYTo can run together and other
            // code can move the remaining axes.
            Vector3 p = get(t);
            p[axis] = *start + (end - *start) * k;
            set(t, p);
        });
}

Vector3 GetPos(Transform* t) { return t->position(); }
void SetPos(Transform* t, Vector3 p) { t->SetPosition(p); }
Vector3 GetLocalPos(Transform* t) { return t->localPosition(); }
void SetLocalPos(Transform* t, Vector3 p) { t->SetLocalPosition(p); }

}  // namespace

TweenHandle MoveTo(Transform* t, Vector3 end, float seconds) { return TransformTween(t, end, seconds, GetPos, SetPos); }
TweenHandle MoveXTo(Transform* t, float end, float seconds) { return AxisTween(t, 0, end, seconds, GetPos, SetPos); }
TweenHandle MoveYTo(Transform* t, float end, float seconds) { return AxisTween(t, 1, end, seconds, GetPos, SetPos); }
TweenHandle MoveZTo(Transform* t, float end, float seconds) { return AxisTween(t, 2, end, seconds, GetPos, SetPos); }
TweenHandle LocalMoveTo(Transform* t, Vector3 end, float seconds) {
    return TransformTween(t, end, seconds, GetLocalPos, SetLocalPos);
}
TweenHandle LocalMoveXTo(Transform* t, float end, float seconds) {
    return AxisTween(t, 0, end, seconds, GetLocalPos, SetLocalPos);
}
TweenHandle LocalMoveYTo(Transform* t, float end, float seconds) {
    return AxisTween(t, 1, end, seconds, GetLocalPos, SetLocalPos);
}
TweenHandle LocalMoveZTo(Transform* t, float end, float seconds) {
    return AxisTween(t, 2, end, seconds, GetLocalPos, SetLocalPos);
}
TweenHandle ScaleTo(Transform* t, Vector3 end, float seconds) {
    return TransformTween(
        t, end, seconds, [](Transform* x) { return x->localScale(); },
        [](Transform* x, Vector3 s) { x->SetLocalScale(s); });
}
TweenHandle ScaleTo(Transform* t, float end, float seconds) { return ScaleTo(t, Vector3(end), seconds); }

// Turns about one fixed axis from the rotation found at the start to the target, rather than
// blending Euler angles.
TweenHandle LocalRotateTo(Transform* t, Vector3 endEulerDegrees, float seconds) {
    TweenSystem* sys = SystemOf(t);
    if (!sys) return {};
    struct Arc {
        Quaternion start{1, 0, 0, 0};
        Vector3 axis{0, 0, 1};
        float angle = 0;  // radians
    };
    auto arc = std::make_shared<Arc>();
    Quaternion end = QuaternionEuler(endEulerDegrees);
    TweenDef def;
    def.duration = seconds;
    return sys->Add(
        t, t->gameObject(), def,
        [t, arc, end] {
            arc->start = t->localRotation();
            // The rotation that, applied after the start, gives the end.
            Quaternion delta = end * glm::inverse(arc->start);
            // A quaternion and its negative are the same rotation. A turn of 270 degrees has w of
            // about -0.707; negated, it becomes 90 degrees the other way.
            if (delta.w < 0) delta = -delta;  // shortest arc
            float s = std::sqrt(std::max(0.0f, 1 - delta.w * delta.w));
            arc->angle = 2 * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
            // s is the sine of half the angle. Near zero the axis is undefined and the division
            // would blow up; the angle is then about 0, so a fixed axis serves.
            arc->axis = s > 1e-6f ? Vector3(delta.x, delta.y, delta.z) / s : Vector3(0, 0, 1);
        },
        [t, arc](float k) {
            // Computed from the stored start on each step, so rounding errors do not build up over
            // frames.
            t->SetLocalRotation(glm::normalize(glm::angleAxis(arc->angle * k, arc->axis) * arc->start));
        });
}

namespace {
// The world of a GameObject or a Component that sits on one; nullptr otherwise.
World* WorldOfObject(Object* target) {
    if (auto* g = dynamic_cast<GameObject*>(target)) return &g->world();
    if (auto* c = dynamic_cast<Component*>(target); c && c->gameObject()) return &c->world();
    return nullptr;
}
}  // namespace

World* WorldOf(Object* target) {
    if (World* w = WorldOfObject(target)) return w;
    Log::Error("tween", "Tweens::To needs a GameObject or Component target (or an explicit World)");
    return nullptr;
}

int Kill(Transform* t, bool complete) {
    if (!t || !t->gameObject()) return 0;
    TweenSystem* sys = t->gameObject()->world().GetSystem<TweenSystem>();
    // The shortcuts use the transform pointer as id, so this stops its moves, scales and rotations
    // together.
    return sys ? sys->Kill(t, complete) : 0;
}

int Kill(Object* target, bool complete) {
    // Uses the lookup that does not log: a target without a world just means nothing was killed.
    World* w = WorldOfObject(target);
    return w ? Kill(*w, target, complete) : 0;
}

int Kill(World& world, const void* id, bool complete) {
    TweenSystem* sys = world.GetSystem<TweenSystem>();
    return sys ? sys->Kill(id, complete) : 0;
}

bool IsTweening(Transform* t) {
    if (!t || !t->gameObject()) return false;
    TweenSystem* sys = t->gameObject()->world().GetSystem<TweenSystem>();
    return sys && sys->IsTweening(t);
}

}  // namespace Tweens
}  // namespace eng
