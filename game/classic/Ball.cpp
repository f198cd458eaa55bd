/*
 * Follows a ball from throw to outcome and readies it for reuse. The physics callbacks, the sleep
 * test in Update and the play-zone rule in FixedUpdate all end in SetGoaled or SetFailed, and the
 * first to succeed blocks the other until ResetBall. From then on Update runs FadeOut, which
 * finally resets and deactivates the ball. The current colour lives in col, so FadeOut and
 * ResetBall call ApplyColor after choosing a material.
 */
#include "game/classic/Ball.h"

#include <algorithm>
#include <cmath>

#include "game/audio/SoundController.h"

using namespace eng;

namespace {

// Points into the SoundController's own list instead of copying it; null when there is no
// controller.
const ClipList* Clips(const ClipList SoundController::*list) {
    SoundController* bank = SoundController::data.get();
    return bank ? &(bank->*list) : nullptr;
}

}  // namespace

void Ball::PlayRandomClip(const Rigidbody* body, AudioSource* source, const std::vector<AudioClipPtr>& clips) {
    if (!source || !source->isActiveAndEnabled() || clips.empty()) return;
    // At 10 units/s the pitch is 0.95 and the volume 1.25. Without a body c is 0, which gives
    // volume 0.
    const float c = std::clamp(body ? glm::length(body->velocity()) : 0.0f, 0.0f, 15.0f);
    source->pitch = 1.15f - c / 50.0f;
    source->PlayOneShot(clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))], c / 8.0f);
}

MeshRenderer* Ball::BallRenderer() const { return GetComponentInChildren<MeshRenderer>(true); }

void Ball::UseMaterial(const MaterialPtr& m) {
    // Does nothing if the material is already in place, so FadeOut can call it every frame.
    if (MeshRenderer* r = BallRenderer(); r && m && r->sharedMaterial != m) r->SetMaterial(m);
}

void Ball::ApplyColor() {
    if (MeshRenderer* r = BallRenderer())
        if (Material* m = r->drawnMaterial()) m->SetColor(col);
}

void Ball::Awake() {
    MeshRenderer* r = BallRenderer();
    // Read before the copy goes onto the renderer; a material set in the scene takes precedence
    // over the renderer's.
    if (r && !standardMaterial) standardMaterial = r->sharedMaterial;
    if (standardMaterial) standardCopy_ = standardMaterial->Instantiate();
    if (fadeMaterial) fadeCopy_ = fadeMaterial->Instantiate();
    UseMaterial(standardCopy_);
    if (r && r->drawnMaterial()) col = r->drawnMaterial()->color();
    ring = world().FindWithTag("ring");
    audioSource = GetComponent<AudioSource>();
    thisRigidbody = GetComponent<Rigidbody>();
}

void Ball::OnEnable() {
    const Vector3 p = transform()->position();
    // Measured once per activation and later reported with the goal, so the ball must stand at its
    // shooting position before it is activated.
    distance = ring ? glm::length(p - ring->transform()->position()) : 0.0f;
    maxHeight = p.y;
}

// Keeps a ball that was disabled inside the zone from starting its next flight marked as inside.
void Ball::OnDisable() { insidePlayZone_ = false; }

void Ball::OnDestroy() {
    if (standardCopy_) Material::Destroy(standardCopy_);
    if (fadeCopy_) Material::Destroy(fadeCopy_);
}

void Ball::Update() {
    if (failed || goaled) {
        FadeOut();
        // FadeOut may just have reset and deactivated the ball, and the checks below must not
        // judge it any more.
        if (!gameObject()->activeSelf()) return;
    }
    // A thrown ball whose body has gone to sleep won't score by itself, so it counts as a miss;
    // after a goal SetFailed ignores the call.
    if (thisRigidbody && thisRigidbody->IsSleeping() && thrown && !failed) SetFailed();
    // A ball activated at y = 4 keeps the record 4 until it passes y = 8; a peak at 12 makes it 6.
    const Vector3 p = transform()->position();
    // At activation maxHeight holds the full height; in flight it only rises
    // when half the height passes it.
    if (p.y / 2 > maxHeight) maxHeight = p.y / 2;
    if (thisRigidbody) {
        const Vector3 v = thisRigidbody->velocity();
        if (p.y > kHighShotHeight && v.y > kHighShotUpSpeed && std::fabs(v.x) < kHighShotMaxSideSpeed && !special &&
            !floored)
            special = true;
    }
}

void Ball::FixedUpdate() {
    // The play-zone rule, checked every step while the ball is inside (on the
    // state the previous step left): a thrown ball that has come to a slow
    // vertical speed well below the rim without being in the net has missed.
    // The launch impulse acts at the step after the throw, so until that
    // step has run the body still reads the waiting ball's zero velocity.
    if (launchStepPending_) {
        launchStepPending_ = false;
        return;
    }
    if (!insidePlayZone_ || !thrown || goaled || passed2 || !thisRigidbody || !ring) return;
    const float vy = thisRigidbody->velocity().y;
    // With the rim at y = 10, a ball below y = 8 that moves up or down at less than 3 units/s has
    // missed.
    if (std::fabs(vy) < 3 && transform()->position().y < ring->transform()->position().y - 2) SetFailed();
}

void Ball::FadeOut() {
    delayTimer += world().time().deltaTime;
    if (delayTimer <= kFadeDelay) return;
    UseMaterial(fadeCopy_);
    // Counted in frames, not seconds: a fade from alpha 1 takes about 100 frames.
    col.a -= kFadePerFrame;
    ApplyColor();
    if (col.a <= 0) {
        ResetBall();
        gameObject()->SetActive(false);
    }
}

// Leaves distance and maxHeight alone, because OnEnable sets both at the next activation.
void Ball::ResetBall() {
    thrown = floored = passed1 = passed2 = failed = goaled = special = false;
    clear = true;
    delayTimer = 0;
    col.a = 1;
    UseMaterial(standardCopy_);
    ApplyColor();
}

void Ball::SetThrown() {
    thrown = true;
    launchStepPending_ = true;
    OnThrow.Raise();
}

void Ball::SetGoaled() {
    if (goaled || failed) return;
    // Set before the event is raised, so a handler that calls SetGoaled or SetFailed can't produce
    // a second outcome.
    goaled = true;
    OnGoal.Raise(distance, maxHeight, floored, clear, special);
}

void Ball::SetFailed() {
    if (failed || goaled) return;
    failed = true;
    OnFail.Raise();
}

void Ball::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* o = other->gameObject();
    const std::string& n = o->name();
    if (n == "trigger1") {
        // Counts only before "trigger2": a ball rising from below meets that one first, and
        // reaching "trigger1" afterwards can't turn it into a goal.
        if (!passed2) passed1 = true;
    } else if (n == "trigger2") {
        if (const ClipList* net = Clips(&SoundController::ballImpactNet))
            PlayRandomClip(thisRigidbody.get(), audioSource.get(), *net);
        passed2 = true;
        // The drag is fixed from the entry speed, 8 units/s giving 4, and holds until
        // OnTriggerExit sets it to 0.
        if (passed1) {
            // The net slows the ball down.
            if (thisRigidbody) thisRigidbody->SetDrag(0.5f * glm::length(thisRigidbody->velocity()));
        } else {
            SetFailed();  // it came up through the net
        }
    } else if (n == "PlayZone") {
        insidePlayZone_ = true;
    }
    // Tested apart from the names above, so an object of any name can be a dead zone.
    if (o->CompareTag("deadZone")) SetFailed();
}

void Ball::OnTriggerExit(Collider* other) {
    if (!other) return;
    const std::string& n = other->gameObject()->name();
    if (n == "trigger2") {
        if (thisRigidbody) thisRigidbody->SetDrag(0);
        // The goal is judged on leaving the net, not on entering it; a ball that has already
        // failed stays failed.
        if (passed1) SetGoaled();
    } else if (n == "PlayZone") {
        insidePlayZone_ = false;
    }
}

void Ball::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject* o = collision.gameObject;
    const ClipList* clips = nullptr;
    if (o->CompareTag("ring")) {
        clear = false;
        clips = Clips(&SoundController::ballImpactRing);
    } else if (o->CompareTag("floor")) {
        // The first bounce only costs the special status, and the second ends the shot. After a
        // goal, further bounces change nothing because SetFailed returns early.
        if (floored) {
            SetFailed();
        } else {
            floored = true;
            special = false;
        }
        clips = Clips(&SoundController::ballImpactFloor);
    } else if (o->CompareTag("board")) {
        clips = Clips(&SoundController::ballImpactSheet);
    } else if (o->CompareTag("pole")) {
        clips = Clips(&SoundController::ballImpactPole);
    } else if (o->CompareTag("net")) {
        clips = Clips(&SoundController::ballImpactNet);
    }
    if (clips) PlayRandomClip(thisRigidbody.get(), audioSource.get(), *clips);
}
