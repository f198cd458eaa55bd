// Tweens: values driven from where they are to an end value over a time, with
// an easing curve, loops, a delay and a completion callback.
//
//     Tweens::MoveTo(ball->transform(), {0, 5, 0}, 0.5f)
//         .SetEase(Ease::OutSine)
//         .SetLoops(2, LoopType::Yoyo)
//         .OnComplete([this] { Invoke("NextBall", 0.1f); });
//
// How a tween finds its world: every `Tweens::` function takes the world from
// its target. A Transform gives `transform->gameObject()->world()`; a
// GameObject or Component target gives its own `world()`. For values that do
// not live on a scene object, pass the World explicitly to `Tweens::To`. The
// world's TweenSystem is made on first use (`world.System<TweenSystem>()`).
//
// Timing rules:
//  - Tweens advance in the world's AfterUpdate hook, after the calls by name
//    and before LateUpdate, on scaled time (time scale 0 freezes them) unless
//    SetUpdate(true) asks for unscaled time.
//  - A tween starts counting from the moment it is made: the first frame that
//    advances it is the next one. (Advancing it in the frame that made it
//    would add time that passed before it existed.)
//  - The start value is read when the tween starts, i.e. on the first advance
//    after its delay (or when it is killed with complete = true before that).
//  - Delay is waited once, before the first loop, not between loops.
//  - A tween of a destroyed target is killed silently (no value is written, no
//    callback runs). Tweens keep running on inactive objects.
//  - Callbacks may start and kill tweens, including their own.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {

// Easing curves, the usual quadratic and sine families. OutQuad is the
// default, as in the common tweening libraries.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InSine, OutSine, InOutSine };

// The curve's value at normalised time t (clamped to 0..1); 0 at 0, 1 at 1.
float EaseValue(Ease ease, float t);

enum class LoopType {
    Restart,      // each loop jumps back to the start value and plays again
    Yoyo,         // every second loop plays backwards (the curve retraced)
    Incremental,  // each loop continues from where the last ended: start + n * (end - start)
};

// Settings of a tween. The Tweens:: shortcuts make one with defaults and hand
// back a handle whose setters change it.
struct TweenDef {
    float duration = 1;  // seconds of one loop
    float delay = 0;     // seconds waited before the first loop
    Ease ease = Ease::OutQuad;
    int loops = 1;  // number of plays; -1 = endless; 0 counts as 1
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;  // true: advances on unscaled time
};

namespace detail {
struct TweenState;
}

// A cheap shared handle to a tween. Empty handles (default-made, or returned
// when a target was missing) accept every call and do nothing. Setters return
// a copy of the handle so calls chain on the temporary a shortcut returns.
// Loops, ease and callbacks may be changed at any time; the delay only
// matters before the tween starts.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    // Runs once, when the last loop ends (never for endless loops, unless the
    // tween is killed with complete = true). Replaces an earlier callback.
    TweenHandle OnComplete(std::function<void()> callback) const;

    // Stops the tween. With complete = true it first jumps to its final value
    // (the end of its last loop; the end value for endless loops) and runs
    // OnComplete. Harmless on a finished, killed or empty tween.
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;

    // Not yet finished, killed, or dropped with its target.
    bool IsActive() const;
    // Active and not paused (waiting out its delay counts as playing).
    bool IsPlaying() const;
    // Seconds advanced so far, delay included (0 for an empty handle).
    float Elapsed() const;
    float Duration() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle& o) const { return state_ == o.state_; }

private:
    friend class TweenSystem;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TweenState> state_;
};

// The value types Tweens::To drives. Color is Vector4.
template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
    std::same_as<T, Vector4>;

// The world system that advances every tween of one world.
class TweenSystem final : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    // The building block of every shortcut. `id` is what Kill(id) matches
    // (may be null); `owner` is the object whose destruction silently kills
    // the tween (null: lives until finished or killed). `begin` reads the start
    // value; `apply(k)` writes start + k * (end - start), where k is the eased
    // progress plus the number of completed loops for LoopType::Incremental.
    TweenHandle Add(const void* id, Object* owner, const TweenDef& def, std::function<void()> begin,
                    std::function<void(float k)> apply);

    // Kills every active tween made with this id; returns how many.
    int Kill(const void* id, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* id) const;
    // Active tweens (dropped ones are counted until the next advance).
    size_t activeCount() const;

    void BeginFrame() override;
    void AfterUpdate() override;
    int Order() const override { return 10; }  // after InvokeScheduler (-10)

private:
    World& world_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    uint64_t frame_ = 1;  // frames begun since the system was made
};

namespace Tweens {

// Transform shortcuts; the Transform is the tween's id (Kill(transform)), its
// object the owner. Positions in world units; a one-axis tween leaves the
// other axes free, so separate X and Y tweens can run together.
TweenHandle MoveTo(Transform* t, Vector3 end, float seconds);
TweenHandle MoveXTo(Transform* t, float end, float seconds);
TweenHandle MoveYTo(Transform* t, float end, float seconds);
TweenHandle MoveZTo(Transform* t, float end, float seconds);
TweenHandle LocalMoveTo(Transform* t, Vector3 end, float seconds);
TweenHandle LocalMoveXTo(Transform* t, float end, float seconds);
TweenHandle LocalMoveYTo(Transform* t, float end, float seconds);
TweenHandle LocalMoveZTo(Transform* t, float end, float seconds);
// Local scale.
TweenHandle ScaleTo(Transform* t, Vector3 end, float seconds);
TweenHandle ScaleTo(Transform* t, float end, float seconds);
// Local rotation to Euler angles in degrees, along the shortest arc (a turn
// of more than 180 degrees needs a float tween of an angle through To).
TweenHandle LocalRotateTo(Transform* t, Vector3 endEulerDegrees, float seconds);

// Generic tween of any value reachable through a getter and a setter.
// The target is the id and owner (may be null: then nothing kills it but its
// end or its handle). T is taken from `end`:
//     Tweens::To(world, renderer, [r] { return r->color(); },
//                [r](Color c) { r->SetColor(c); }, Colors::clear, 0.3f);
template <Tweenable T>
TweenHandle To(World& world, Object* target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float seconds) {
    auto start = std::make_shared<T>();
    TweenDef def;
    def.duration = seconds;
    return world.System<TweenSystem>().Add(
        target, target, def, [getter, start] { *start = getter(); },
        [setter = std::move(setter), start, end](float k) { setter(*start + (end - *start) * k); });
}

// The world is the target's: `target` must be a GameObject or a Component
// (anything else logs an error and returns an empty handle).
World* WorldOf(Object* target);
template <Tweenable T>
TweenHandle To(Object* target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float seconds) {
    World* w = WorldOf(target);
    if (!w) return {};
    return To<T>(*w, target, std::move(getter), std::move(setter), end, seconds);
}

// Kills every tween of a target (exact id: a GameObject's id is not its
// Transform's). Returns how many were killed.
int Kill(Transform* t, bool complete = false);
int Kill(Object* target, bool complete = false);
int Kill(World& world, const void* id, bool complete = false);
bool IsTweening(Transform* t);

}  // namespace Tweens
}  // namespace eng
