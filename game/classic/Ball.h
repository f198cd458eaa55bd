// The component on every classic ball: tracks the flight (rim touches, floor
// bounces, the two trigger volumes of the basket, the highest point), judges
// goal or failure once, plays impact sounds on its own audio source, fades
// out and deactivates itself so that the shooter can place it again.
//
// Outcomes are reported through three static events shared by every ball;
// the active mode controller subscribes when it is enabled and unsubscribes
// when it is disabled. Handlers run synchronously, in subscription order,
// from the ball's own physics and frame callbacks.
//
// Units: world units, seconds.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

// The callback types of the three ball events.
using ThrowAction = std::function<void()>;
using GoalAction = std::function<void(float distance, float maxHeight, bool floored, bool clear, bool special)>;
using FailAction = std::function<void()>;

// A chain of callbacks called in subscription order. Subscribe returns an id
// for Unsubscribe. A handler may subscribe or unsubscribe while the event is
// being raised: the raise works on the chain as it was when it began.
template <class Action>
class BallEvent {
public:
    int Subscribe(Action action) {
        const int id = ++lastId_;
        handlers_.emplace_back(id, std::move(action));
        return id;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    template <class... Args>
    void Raise(Args&&... args) const {
        const auto chain = handlers_;
        for (const auto& h : chain)
            if (h.second) h.second(args...);
    }
    int count() const { return static_cast<int>(handlers_.size()); }

private:
    std::vector<std::pair<int, Action>> handlers_;
    int lastId_ = 0;
};

class Ball : public eng::Component {
public:
    // ---- set in the scene
    eng::MaterialPtr standardMaterial;  // normal look
    eng::MaterialPtr fadeMaterial;      // see-through look while fading

    // ---- flight
    bool thrown = false;
    bool floored = false;  // has touched the floor once
    bool passed1 = false;  // entered "trigger1" before "trigger2"
    bool passed2 = false;  // entered "trigger2"
    bool failed = false;
    bool goaled = false;
    bool special = false;            // a high shot that has not touched the floor since
    bool clear = true;               // has not touched the rim
    float delayTimer = 0;            // seconds since the outcome
    eng::Color col{1};               // the ball's colour; alpha fades it out
    float distance = 0;              // straight-line distance to the rim when activated, world units
    float maxHeight = 0;             // height record of the flight (see Update), world units
    eng::Ref<eng::GameObject> ring;  // the object tagged "ring"
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::Rigidbody> thisRigidbody;

    static inline thread_local BallEvent<ThrowAction> OnThrow;
    static inline thread_local BallEvent<GoalAction> OnGoal;
    static inline thread_local BallEvent<FailAction> OnFail;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    void SetThrown();
    void SetGoaled();
    void SetFailed();
    void ResetBall();
    void FadeOut();

    // Impact sound shared with AutoThrow: c = the body's speed clamped to
    // 0..15 units/s; pitch 1.15 - c / 50; one clip of the list at volume c / 8.
    // The classic scenes silence it through the master volume only.
    static void PlayRandomClip(const eng::Rigidbody* body, eng::AudioSource* source,
                               const std::vector<eng::AudioClipPtr>& clips);

    // A shot counts as high above this height with this upward speed and
    // less than this sideways speed (world units, units/s).
    static constexpr float kHighShotHeight = 10, kHighShotUpSpeed = 10, kHighShotMaxSideSpeed = 20;
    // Seconds after the outcome before the fade starts, and alpha lost per frame.
    static constexpr float kFadeDelay = 1, kFadePerFrame = 0.01f;

private:
    eng::MeshRenderer* BallRenderer() const;
    void UseMaterial(const eng::MaterialPtr& m);
    void ApplyColor();
    // This ball's own copies of the two materials, so that one ball fading
    // does not fade the others.
    eng::MaterialPtr standardCopy_, fadeCopy_;
    bool insidePlayZone_ = false;     // the engine reports enter and exit; "while inside" is ours
    bool launchStepPending_ = false;  // thrown, and the physics has not stepped since
};
