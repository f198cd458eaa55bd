// A stand-alone demonstration ball that throws itself at the basket again
// and again: 3 s after a throw ends (or after it is first enabled) it goes
// back to where it first stood, waits 1 s and is launched once more.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

class AutoThrow : public eng::Component {
public:
    eng::Ref<eng::Rigidbody> ballRigidbody;
    eng::Vector3 startPos{0};  // where the ball first stood, world units
    eng::Ref<eng::AudioSource> audioSource;
    bool complete = false;  // a new throw has been asked for and not made yet

    AutoThrow();
    void OnEnable() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Ask for the next throw; calls before that throw start only one routine.
    void Complete();
    // Launch: impulse (r - 5, r + 9, 0) N·s with one r in [-0.3, 0.3], and the spin.
    void ThrowBall();

    static constexpr float kResetDelay = 3;  // seconds before going back to startPos
    static constexpr float kThrowDelay = 1;  // seconds waiting there before the throw

private:
    void StartThrowRoutine();
    void ReturnToStart();  // routine step after kResetDelay
    void Launch();         // routine step after kThrowDelay
};
