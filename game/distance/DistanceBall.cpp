#include "game/distance/DistanceBall.h"

#include <cmath>
#include <string>

#include "engine/pool/Pool.h"
#include "game/playui/UIManager.h"
#include "game/audio/SoundController.h"
#include "game/audio/SoundEFX.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/distance/ShowGameMeter.h"
#include "game/services/DataManager.h"
#include "game/shared/BallRules.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/PoolNames.h"
#include "game/shared/PoolsManager.h"

using namespace eng;

namespace {

bool IsPass1(const std::string& tag) { return tag == "Rim1Pass1" || tag == "Rim2Pass1" || tag == "Rim3Pass1"; }
bool IsPass2(const std::string& tag) { return tag == "Rim1Pass2" || tag == "Rim2Pass2" || tag == "Rim3Pass2"; }

using BallRules::ImpactClips;

DistanceThrowBall* Thrower() { return DistanceThrowBall::_instance.get(); }

}  // namespace

DistanceBall::DistanceBall() {
    RegisterInvoke("ShowFailed", &DistanceBall::ShowFailed);
    RegisterInvoke("DelADSEFX", &DistanceBall::DelADSEFX);
}

// ---------------------------------------------------------------- reset

void DistanceBall::InitLanqiu() {
    // 1: advert particles back to white and hidden.
    colADSParticle = Colors::white;
    for (auto& p : psADS)
        if (p) p->startColor = colADSParticle;
    if (objAdsParticlesParent) objAdsParticlesParent->SetActive(false);

    // 2: the advert trail's settings, from the trail as the template made it.
    BallRules::RestoreTrail(trailLook_, trailADS.get());
    fADSTrailTime = 0.5f;
    fADSTrailAlpha = 0.5647f;
    colADSTrail = trailADS ? trailADS->startColor : Colors::white;
    colADSTrail.a = fADSTrailAlpha;

    // 3: flags and counters.
    bIsClear = true;
    bPass1 = bPass2 = bFailed = bIsThrow = bCreateNew = false;
    bIsFloor = bNoScore = bIsAny = bIsLanban1 = bIsADSBall = bIsPlayedEFX = false;
    nFloorCount = 0;
    nAddMeter = 0;
    fLastLineX = 99999;

    // 4.
    BallRules::SetLayerByName(gameObject(), "Ball");
    transNet.reset();

    // 5: own material instances.
    BallRules::RemakeMaterials(matNomal, matFailed, colMatColor);

    // 6.
    if (!thisRigidbody) {
        thisRigidbody = GetComponent<Rigidbody>();
        if (thisRigidbody) thisRigidbody->SetMass(1);
    }
    if (!colPair.first) colPair.first = GetComponent<SphereCollider>();

    // 7.
    matNomal->SetColor("_Color", colMatColor);
    matFailed->SetColor("_Color", colMatColor);
    WearMaterial(matNomal);
    colMatColor = matNomal->GetColor("_Color");
}

void DistanceBall::SetADSBall() {
    bIsADSBall = true;
    if (trailADS) {
        trailADS->time = fADSTrailTime;
        trailADS->startColor = colADSTrail;
    }
    WearMaterial(matFailed);
    if (objAdsParticlesParent) objAdsParticlesParent->SetActive(true);
}

// ---------------------------------------------------------------- physics hooks

void DistanceBall::FixedUpdate() {
    if (bIsThrow && thisRigidbody && thisRigidbody->IsSleeping()) SetFailed();
}

void DistanceBall::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* volume = other->gameObject();
    const std::string& tag = volume->tag();

    if (tag == "AddClo1")
        if (DistanceThrowBall* t = Thrower()) t->AddToCloth1(colPair);
    if (IsPass1(tag)) {
        bIsAny = true;
        if (!bPass2) bPass1 = true;
    }
    if (tag == "Rim1Pass2") {
        bIsAny = true;
        transNet = volume;
        if (const ClipList* clips = ImpactClips(&SoundController::ballImpactNet)) PlayRandomClip(*clips);
        if (!BallRules::EnterNet(bPass1, bPass2, thisRigidbody.get())) SetFailed();
    }
    if (tag == "deadZone") ImmediateFailed();
}

void DistanceBall::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == "ring") {
        bIsClear = false;
        bIsAny = true;
        if (const ClipList* clips = ImpactClips(&SoundController::ballImpactRing)) PlayRandomClip(*clips);
    } else if (tag == "floor") {
        if (BallRules::FloorEndsBall(nFloorCount, bIsFloor, bPass1, bIsAny, bCreateNew)) EndBall();
        if (const ClipList* clips = ImpactClips(&SoundController::ballImpactFloor)) PlayRandomClip(*clips);
    } else if (tag == "board") {
        bIsAny = true;
        if (!bPass1) {
            Transform* parent = other->transform()->parent();
            if (parent && parent->gameObject()->tag() == "RimBoard1") bIsLanban1 = true;
        }
        if (const ClipList* clips = ImpactClips(&SoundController::ballImpactSheet)) PlayRandomClip(*clips);
    } else if (tag == "holder") {
        bIsAny = true;
    } else if (tag == "pole") {
        if (const ClipList* clips = ImpactClips(&SoundController::ballImpactPole)) PlayRandomClip(*clips);
    }
}

void DistanceBall::OnTriggerExit(Collider* other) {
    if (!other) return;
    GameObject* volume = other->gameObject();
    const std::string& tag = volume->tag();
    if (tag == "AddClo1")
        if (DistanceThrowBall* t = Thrower()) t->DelToCloth1(colPair);
    if (!IsPass2(tag)) return;
    if (thisRigidbody) thisRigidbody->SetDrag(0);
    if (tag == "Rim1Pass2" && bPass1 && bPass2 && !bNoScore) Judge(volume);
}

// ---------------------------------------------------------------- judgement

void DistanceBall::Judge(GameObject* volume) {
    bNoScore = true;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    UIManager* ui = UIManager::_instance.get();
    Transform* net = volume->transform();
    const Vector3 netPos = net->position();

    // Bad ball, only with the ball beyond x = 35: the aim line ended beyond
    // the rim (throws travel toward smaller x) or too close to it.
    if (transform()->position().x > kBadBallMinX) {
        const float d = std::fabs(netPos.x - fLastLineX);
        if (d < fNoScoreLineDistance || fLastLineX < netPos.x) {
            if (ui) ui->ShowBadBall();
            return;
        }
    }

    if (bIsADSBall) ShowADSInEFX();
    nTemp = AddMeter(bIsLanban1, bIsClear, bIsFloor);
    if (bIsClear)
        if (ObjectPool* pool = PoolsManager::ScenePool(world())) pool->Spawn(PoolNames::EFX_CLEARBALL, netPos, kIdentity, net);
    if (DistanceThrowBall* t = Thrower()) t->BallIn(nTemp);
    if (ui) {
        if (bIsADSBall) ui->ShowADSScore(net, nTemp, false, false);
        else if (bIsClear) ui->ShowLv2Score(net, nTemp, false, false);
        else ui->ShowLv1Score(net, nTemp, false, false);
    }
}

// Metres of one basket:
//   ring touched                                  1   (advert ball 4)
//   clean, off the board without a floor bounce   2   (advert ball 8)
//   clean, any other way                          3   (advert ball 8)
int DistanceBall::AddMeter(bool bLanban1, bool bClear, bool bFloor) {
    nAddMeter = 1;
    if (bClear) {
        PlaySlot(2, 0.2f);
        nAddMeter = (bLanban1 && !bFloor) ? 2 : 3;
    }
    if (bIsADSBall) {
        PlaySlot(0, 1.0f);
        PlaySlot(1, 1.0f);
        nAddMeter = bClear ? 8 : 4;
    }
    GamePlayDatas::lMeter += nAddMeter;
    if (GamePlayDatas::lMeter > GamePlayDatas::lBestMeter) {
        GamePlayDatas::lBestMeter = GamePlayDatas::lMeter;
        // Kept live, equal counts included, so that a tie is posted again.
        if (DataManager* data = DataManager::_instance.get()) {
            if (GamePlayDatas::lBestMeter >= data->lBestMeter) {
                const bool raised = GamePlayDatas::lBestMeter > data->lBestMeter;
                data->bPostMeter = true;
                data->lBestMeter = GamePlayDatas::lBestMeter;
                if (raised) data->SaveAllData();  // a best once shown is on disk
            }
        }
    }
    if (ShowGameMeter::Instance) ShowGameMeter::Instance->ShowMeter();
    return nAddMeter;
}

// ---------------------------------------------------------------- failure

void DistanceBall::SetFailed() {
    if (bFailed) return;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    bNoScore = true;
    bFailed = true;
    if (!bPass2)
        if (DistanceThrowBall* t = Thrower()) t->BallNoIn();
    if (bIsADSBall) FailedClearADSEFX();
    WearMaterial(matFailed);
    InvokeRepeating("ShowFailed", 0, BallRules::kFadePeriod);
}

void DistanceBall::ShowFailed() {
    if (!BallRules::FadeOut(*this, "ShowFailed", colMatColor, matFailed)) return;
    RequestNextBall();
    BallRules::ReturnToPool(world(), transform(), thisRigidbody.get(), matNomal, matFailed);
}

void DistanceBall::ImmediateFailed() {
    if (bFailed) return;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    bNoScore = true;
    bFailed = true;
    if (!bPass1 && !bPass2)
        if (DistanceThrowBall* t = Thrower()) t->BallNoIn();
    CancelInvoke("ShowFailed");
    RequestNextBall();
    BallRules::ReturnToPool(world(), transform(), thisRigidbody.get(), matNomal, matFailed);
}

void DistanceBall::EndBall() {
    SetFailed();
    RequestNextBall();
}

void DistanceBall::RequestNextBall() {
    if (bCreateNew) return;
    bCreateNew = true;
    if (DistanceThrowBall* t = Thrower()) t->CreateBall();
}

// ---------------------------------------------------------------- effects

void DistanceBall::ShowADSInEFX() {
    if (bIsPlayedEFX) return;
    bIsPlayedEFX = true;
    if (objAdsParticlesParent) objAdsParticlesParent->SetActive(false);
    if (!transNet) return;
    if (ObjectPool* pool = PoolsManager::ScenePool(world()))
        pool->Spawn(PoolNames::EFX_ADSINEFX, transNet->transform()->position(), kIdentity);
}

void DistanceBall::FailedClearADSEFX() { InvokeRepeating("DelADSEFX", 0, BallRules::kFadePeriod); }

void DistanceBall::DelADSEFX() {
    if (BallRules::FadeAdvertEffects(colADSParticle, psADS, trailADS.get(), fADSTrailAlpha, colADSTrail))
        CancelInvoke("DelADSEFX");
}

void DistanceBall::PlayRandomClip(const std::vector<AudioClipPtr>& clips) {
    BallRules::PlayImpactClip(thisRigidbody.get(), audioSource.get(), clips);
}

// ---------------------------------------------------------------- helpers

void DistanceBall::WearMaterial(const MaterialPtr& m) {
    if (!m) return;
    if (MeshRenderer* r = gameObject()->GetComponentInChildren<MeshRenderer>(true)) r->SetMaterial(m);
}

void DistanceBall::PlaySlot(int nIndex, float fVolum) {
    if (SoundEFX* efx = GetComponent<SoundEFX>()) efx->PlayClipNoLoop(nIndex, fVolum);
}
