/*
 * Carries a ball from its reset, through its flight, to its return to the pool. ResetBody prepares
 * the body and look; physics steps and contacts then drive it until SetFailed starts a repeating
 * fade or ImmediateFailed ends it at once. Both endings meet in RequestNextBall and ReturnToPool,
 * and bFailed lets through whichever comes first.
 */
#include "game/shared/PlayBall.h"

#include "game/audio/SoundController.h"
#include "game/shared/BallRules.h"

using namespace eng;

// The name ties ShowFailed to the strings given to InvokeRepeating and CancelInvoke below; change
// them together.
PlayBall::PlayBall() { RegisterInvoke("ShowFailed", &PlayBall::ShowFailed); }

bool PlayBall::IsMouth(const std::string& tag) {
    return tag == "Rim1Pass1" || tag == "Rim2Pass1" || tag == "Rim3Pass1";
}
bool PlayBall::IsNet(const std::string& tag) { return tag == "Rim1Pass2" || tag == "Rim2Pass2" || tag == "Rim3Pass2"; }

GameObject* PlayBall::OtherOf(const Collision& collision) {
    return collision.collider ? collision.collider->gameObject() : collision.gameObject;
}

// The pass, throw and failure flags are left as they are here.
void PlayBall::ResetBody() {
    BallRules::SetLayerByName(gameObject(), "Ball");
    BallRules::RemakeMaterials(matNomal, matFailed, colMatColor);
    if (!thisRigidbody) {
        // Mass 1 goes only to a body found here; one already set on the template keeps its own
        // mass.
        thisRigidbody = GetComponent<Rigidbody>();
        if (thisRigidbody) thisRigidbody->SetMass(1);
    }
    if (!colPair.first) colPair.first = GetComponent<SphereCollider>();
    matNomal->SetColor("_Color", colMatColor);
    matFailed->SetColor("_Color", colMatColor);
    WearMaterial(matNomal);
    colMatColor = matNomal->GetColor("_Color");
}

void PlayBall::FixedUpdate() {
    // A ball still waiting for its throw may sleep too; bIsThrow keeps that from counting as a
    // failure.
    if (bIsThrow && thisRigidbody && thisRigidbody->IsSleeping()) SetFailed();
}

void PlayBall::OnCollisionEnter(const Collision& collision) {
    if (GameObject* other = OtherOf(collision)) PlayContactSound(other->tag());
}

bool PlayBall::EnterMouth(const std::string& tag) {
    if (!IsMouth(tag)) return false;
    // A ball that met the net first came from below, so the mouth no longer sets bPass1. The
    // answer is still true, because the tag was a mouth's.
    if (!bPass2) bPass1 = true;
    return true;
}

void PlayBall::PlayContactSound(const std::string& tag) {
    const ClipList SoundController::*list = nullptr;
    if (tag == "ring") list = &SoundController::ballImpactRing;
    else if (tag == "floor") list = &SoundController::ballImpactFloor;
    else if (tag == "board") list = &SoundController::ballImpactSheet;
    else if (tag == "pole") list = &SoundController::ballImpactPole;
    if (list)
        if (const ClipList* clips = BallRules::ImpactClips(list)) PlayRandomClip(*clips);
}

void PlayBall::PlayNetSound() {
    if (const ClipList* clips = BallRules::ImpactClips(&SoundController::ballImpactNet)) PlayRandomClip(*clips);
}

void PlayBall::PlayRandomClip(const std::vector<AudioClipPtr>& clips) {
    BallRules::PlayImpactClip(thisRigidbody.get(), audioSource.get(), clips);
}

void PlayBall::SetFailed() {
    if (bFailed) return;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    // Set before the hook runs, so a hook that fails the ball again returns at the guard above.
    bFailed = true;
    OnFailing();
    WearMaterial(matFailed);
    InvokeRepeating("ShowFailed", 0, BallRules::kFadePeriod);
}

void PlayBall::ShowFailed() {
    // Until FadeOut reports true, each tick ends here and the repeat goes on.
    if (!BallRules::FadeOut(*this, "ShowFailed", colMatColor, matFailed)) return;
    RequestNextBall();
    ReturnToPool();
}

void PlayBall::ImmediateFailed() {
    if (bFailed) return;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    bFailed = true;
    OnFailingAtOnce();
    CancelInvoke("ShowFailed");
    RequestNextBall();
    ReturnToPool();
}

void PlayBall::RequestNextBall() {
    if (bCreateNew) return;
    // Set before the hook, so a second request, even from inside AskNextBall, does nothing.
    bCreateNew = true;
    AskNextBall();
}

// Only a ball the pool still counts as spawned goes back.
void PlayBall::ReturnToPool() {
    BallRules::ReturnToPool(world(), transform(), thisRigidbody.get(), matNomal, matFailed);
}

void PlayBall::WearMaterial(const MaterialPtr& m) {
    if (!m) return;
    if (MeshRenderer* r = gameObject()->GetComponentInChildren<MeshRenderer>(true)) r->SetMaterial(m);
}
