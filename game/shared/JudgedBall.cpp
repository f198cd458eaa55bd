/*
 * Keeps a ball's contact record from reset to failure and applies the shared rules to it.
 * ResetJudged clears the flags and prepares the advert look, which SetADSBall may then put on.
 * Collisions and pass volumes update the flags, and BallRules decides from them whether the ball
 * is slowed, fails or ends on the floor. The failure hooks mark the ball as judged, report a miss
 * where one is due and start the advert fade.
 */
#include "game/shared/JudgedBall.h"

#include "engine/pool/Pool.h"
#include "game/audio/SoundEFX.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"

using namespace eng;

// The name must match the string used by InvokeRepeating and CancelInvoke below.
JudgedBall::JudgedBall() { RegisterInvoke("DelADSEFX", &JudgedBall::DelADSEFX); }

void JudgedBall::ResetJudged() {
    BallRules::HideParticles(colADSParticle, psADS, objAdsParticlesParent.get());

    // The advert trail's settings, from the trail as the template made it.
    BallRules::RestoreTrail(trailLook_, trailADS.get());
    // These values are only held here; the trail itself keeps its template look until SetADSBall
    // applies them.
    fADSTrailTime = 0.5f;
    fADSTrailAlpha = 0.5647f;
    // Read after RestoreTrail, so the colour is the template's and not one faded during an earlier
    // flight.
    colADSTrail = trailADS ? trailADS->startColor : Colors::white;
    colADSTrail.a = fADSTrailAlpha;

    bPass1 = bPass2 = bFailed = bIsThrow = bCreateNew = false;
    bIsClear = true;
    bIsFloor = bNoScore = bIsAny = bIsLanban1 = bIsADSBall = bIsPlayedEFX = false;
    nFloorCount = 0;
    fLastLineX = 99999;
    transNet.reset();
    ResetBody();
}

// Call it after ResetJudged, which would otherwise hide the particles again and clear bIsADSBall.
void JudgedBall::SetADSBall() {
    bIsADSBall = true;
    if (trailADS) {
        trailADS->time = fADSTrailTime;
        trailADS->startColor = colADSTrail;
    }
    WearMaterial(matFailed);
    if (objAdsParticlesParent) objAdsParticlesParent->SetActive(true);
}

// ---------------------------------------------------------------- contacts

void JudgedBall::CrossMouth(const std::string& tag) {
    if (EnterMouth(tag)) bIsAny = true;
}

void JudgedBall::EnterNetVolume(GameObject* volume) {
    bIsAny = true;
    // Stored even when the ball fails here; PlayBasketEffect later takes its position from it.
    transNet = volume;
    PlayNetSound();
    if (!BallRules::EnterNet(bPass1, bPass2, thisRigidbody.get())) SetFailed();
}

void JudgedBall::OnCollisionEnter(const Collision& collision) {
    GameObject* other = OtherOf(collision);
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == "ring") {
        bIsClear = false;
        bIsAny = true;
    } else if (tag == "floor") {
        // bIsAny still holds earlier contacts only, as the floor does not set it. An untouched
        // ball's first bounce therefore returns false and play goes on.
        if (BallRules::FloorEndsBall(nFloorCount, bIsFloor, bPass1, bIsAny, bCreateNew)) EndBall();
    } else if (tag == "board") {
        bIsAny = true;
        if (!bPass1) {
            Transform* parent = other->transform()->parent();
            TouchBoard(parent ? parent->gameObject()->tag() : std::string());
        }
    } else if (tag == "holder") {
        bIsAny = true;
    }
    // After the rules: a floor that ends the ball has asked for the next one first.
    PlayContactSound(tag);
}

void JudgedBall::TouchBoard(const std::string& boardTag) {
    if (boardTag == "RimBoard1") bIsLanban1 = true;
}

// ---------------------------------------------------------------- failure

void JudgedBall::EndBall() {
    SetFailed();
    RequestNextBall();
}

void JudgedBall::OnFailing() {
    bNoScore = true;
    // A ball past the mouth but not yet in the net counts as a miss here, while OnFailingAtOnce
    // reports none for it.
    if (!bPass2) ReportMiss();
    ClearEffectsOnFail();
}

void JudgedBall::OnFailingAtOnce() {
    bNoScore = true;
    if (!bPass1 && !bPass2) ReportMiss();
}

void JudgedBall::ClearEffectsOnFail() {
    if (bIsADSBall) FailedClearADSEFX();
}

// ---------------------------------------------------------------- advert effects

void JudgedBall::PlayBasketEffect(GameObject* carried, const char* effect) {
    if (bIsPlayedEFX) return;
    // Set before the net and pool are checked, so the single chance is spent even when nothing can
    // be spawned.
    bIsPlayedEFX = true;
    if (carried) carried->SetActive(false);
    if (!transNet) return;
    if (ObjectPool* pool = PoolsManager::ScenePool(world()))
        pool->Spawn(effect, transNet->transform()->position(), kIdentity);
}

void JudgedBall::ShowADSInEFX() { PlayBasketEffect(objAdsParticlesParent.get(), PoolNames::EFX_ADSINEFX); }

// With no initial delay, particles starting at alpha 1 need four steps, about 0.3 s from first to
// last.
void JudgedBall::FailedClearADSEFX() { InvokeRepeating("DelADSEFX", 0, BallRules::kFadePeriod); }

void JudgedBall::DelADSEFX() {
    if (BallRules::FadeAdvertEffects(colADSParticle, psADS, trailADS.get(), fADSTrailAlpha, colADSTrail))
        CancelInvoke("DelADSEFX");
}

void JudgedBall::PlaySlot(int nIndex, float fVolum) {
    if (SoundEFX* efx = GetComponent<SoundEFX>()) efx->PlayClipNoLoop(nIndex, fVolum);
}
