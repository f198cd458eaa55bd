#include "game/frontend/AutoBall.h"

#include <string>

#include "game/audio/SoundController.h"
#include "game/frontend/AutoThrowBall.h"
#include "game/shared/BallRules.h"

using namespace eng;

namespace {

bool IsPass1(const std::string& tag) { return tag == "Rim1Pass1" || tag == "Rim2Pass1" || tag == "Rim3Pass1"; }
bool IsPass2(const std::string& tag) { return tag == "Rim1Pass2" || tag == "Rim2Pass2" || tag == "Rim3Pass2"; }

using BallRules::ImpactClips;

}  // namespace

AutoBall::AutoBall() { RegisterInvoke("ShowFailed", &AutoBall::ShowFailed); }

void AutoBall::InitLanqiu() {
    bIsThrow = bFailed = bCreateNew = bPass1 = bPass2 = false;
    BallRules::SetLayerByName(gameObject(), "Ball");
    BallRules::RemakeMaterials(matNomal, matFailed, colMatColor);
    if (!thisRigidbody) {
        thisRigidbody = GetComponent<Rigidbody>();
        if (thisRigidbody) thisRigidbody->SetMass(1);
    }
    if (!colPair.first) colPair.first = GetComponent<SphereCollider>();
    matNomal->SetColor("_Color", colMatColor);
    matFailed->SetColor("_Color", colMatColor);
    WearMaterial(matNomal);
    colMatColor = matNomal->GetColor("_Color");
}

void AutoBall::FixedUpdate() {
    if (bIsThrow && thisRigidbody && thisRigidbody->IsSleeping()) SetFailed();
}

void AutoBall::OnTriggerEnter(Collider* other) {
    if (!other) return;
    const std::string& tag = other->gameObject()->tag();
    if (tag == "AddClo1")
        if (AutoThrowBall* t = AutoThrowBall::_instance.get()) t->AddToCloth(colPair);
    if (IsPass1(tag) && !bPass2) bPass1 = true;
    if (IsPass2(tag) && bPass1) {
        if (const ClipList* clips = ImpactClips(&SoundController::ballImpactNet)) PlayRandomClip(*clips);
        BallRules::EnterNet(bPass1, bPass2, thisRigidbody.get());
    }
    if (tag == "deadZone") ImmediateFailed();
}

void AutoBall::OnTriggerExit(Collider* other) {
    if (!other) return;
    const std::string& tag = other->gameObject()->tag();
    if (tag == "AddClo1")
        if (AutoThrowBall* t = AutoThrowBall::_instance.get()) t->DelToCloth(colPair);
    if (IsPass2(tag) && thisRigidbody) thisRigidbody->SetDrag(0);
}

void AutoBall::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (!other) return;
    const std::string& tag = other->tag();
    const ClipList SoundController::*list = nullptr;
    if (tag == "ring") list = &SoundController::ballImpactRing;
    else if (tag == "floor") list = &SoundController::ballImpactFloor;
    else if (tag == "board") list = &SoundController::ballImpactSheet;
    else if (tag == "pole") list = &SoundController::ballImpactPole;
    // Contacts only sound: the floor in particular does not end this ball.
    if (list)
        if (const ClipList* clips = ImpactClips(list)) PlayRandomClip(*clips);
}

void AutoBall::SetFailed() {
    if (bFailed) return;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    bFailed = true;
    WearMaterial(matFailed);
    InvokeRepeating("ShowFailed", 0, BallRules::kFadePeriod);
}

void AutoBall::ShowFailed() {
    if (!BallRules::FadeOut(*this, "ShowFailed", colMatColor, matFailed)) return;
    RequestNextBall();
    BallRules::ReturnToPool(world(), transform(), thisRigidbody.get(), matNomal, matFailed);
}

void AutoBall::ImmediateFailed() {
    if (bFailed) return;
    BallRules::SetLayerByName(gameObject(), "InOrNoIn");
    bFailed = true;
    CancelInvoke("ShowFailed");
    RequestNextBall();
    BallRules::ReturnToPool(world(), transform(), thisRigidbody.get(), matNomal, matFailed);
}

void AutoBall::PlayRandomClip(const std::vector<AudioClipPtr>& clips) {
    BallRules::PlayImpactClip(thisRigidbody.get(), audioSource.get(), clips);
}

void AutoBall::RequestNextBall() {
    if (bCreateNew) return;
    bCreateNew = true;
    if (AutoThrowBall* t = AutoThrowBall::_instance.get()) t->CreateBall();
}

void AutoBall::WearMaterial(const MaterialPtr& m) {
    if (!m) return;
    if (MeshRenderer* r = gameObject()->GetComponentInChildren<MeshRenderer>(true)) r->SetMaterial(m);
}
