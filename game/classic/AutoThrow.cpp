/*
 * Repeats a demonstration throw as a chain of delayed calls: ReturnToStart puts the ball back,
 * then Launch throws it. Touching the floor or entering "trigger2" calls Complete, which starts
 * the next round. The complete flag joins the two halves, as Complete sets it and Launch clears
 * it.
 */
#include "game/classic/AutoThrow.h"

#include "game/audio/SoundController.h"
#include "game/classic/Ball.h"

using namespace eng;

namespace {

void PlayImpact(const AutoThrow& a, const ClipList SoundController::*list) {
    if (SoundController* bank = SoundController::data.get())
        Ball::PlayRandomClip(a.ballRigidbody.get(), a.audioSource.get(), bank->*list);
}

}  // namespace

AutoThrow::AutoThrow() {
    // Invoke refers to the steps by these strings, so a renamed step must be changed here and at
    // its Invoke call.
    RegisterInvoke("ReturnToStart", &AutoThrow::ReturnToStart);
    RegisterInvoke("Launch", &AutoThrow::Launch);
}

void AutoThrow::OnEnable() {
    ballRigidbody = GetComponent<Rigidbody>();
    audioSource = GetComponent<AudioSource>();
    startPos = transform()->position();
    StartThrowRoutine();
}

void AutoThrow::StartThrowRoutine() { Invoke("ReturnToStart", kResetDelay); }

void AutoThrow::ReturnToStart() {
    // A kinematic body is not moved by gravity, so the ball hangs at startPos until ThrowBall
    // frees it.
    if (ballRigidbody) ballRigidbody->SetKinematic(true);
    transform()->SetPosition(startPos);
    Invoke("Launch", kThrowDelay);
}

void AutoThrow::Launch() {
    ThrowBall();
    // Contacts during the wait find the flag still set and start nothing: with a first touch at 0
    // s, the ball returns at 3 s and flies at 4 s.
    complete = false;
}

void AutoThrow::ThrowBall() {
    if (!ballRigidbody) return;
    const float r = Random::Range(-0.3f, 0.3f);
    // Has to come before the impulse, since forces don't move a kinematic body.
    ballRigidbody->SetKinematic(false);
    // One r serves both axes, so a higher throw is also slower sideways: r = 0.3 gives (-4.7, 9.3)
    // and r = -0.3 gives (-5.3, 8.7).
    ballRigidbody->AddForce(Vector3(r - 5, r + 9, 0), ForceMode::Impulse);
    ballRigidbody->AddTorque(Vector3(0, 0, -30), ForceMode::Force);
    ballRigidbody->SetConstraints(RigidbodyConstraints::None);
}

void AutoThrow::Complete() {
    if (!complete) StartThrowRoutine();
    complete = true;
}

void AutoThrow::OnTriggerEnter(Collider* other) {
    if (!other || other->gameObject()->name() != "trigger2") return;
    PlayImpact(*this, &SoundController::ballImpactNet);
    Complete();
}

void AutoThrow::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject* o = collision.gameObject;
    if (o->CompareTag("ring")) PlayImpact(*this, &SoundController::ballImpactRing);
    else if (o->CompareTag("floor")) Complete();
    else if (o->CompareTag("board")) PlayImpact(*this, &SoundController::ballImpactSheet);
    else if (o->CompareTag("pole")) PlayImpact(*this, &SoundController::ballImpactPole);
    else if (o->CompareTag("net")) PlayImpact(*this, &SoundController::ballImpactNet);
}
