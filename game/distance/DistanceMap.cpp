#include "game/distance/DistanceMap.h"

#include "engine/tween/Tween.h"
#include "game/services/ADSManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

DistanceMap::DistanceMap() { RegisterInvoke("CheckVideoADS", &DistanceMap::CheckVideoADS); }

void DistanceMap::Awake() {
    _instance = this;
    vecADSStartPos = Vector3(0, -6, 0);
    colADS = Color(0, 0.4745f, 1, 1);
}

void DistanceMap::StartADSTimeCount() {
    // A restart begins from the bottom in grey: a poll left running from an
    // earlier rise would otherwise turn the light blue half-way up.
    CancelInvoke("CheckVideoADS");
    if (sprADSLight) sprADSLight->color = colGrey;
    if (!objADSLight) return;
    Transform* light = objADSLight->transform();
    Tweens::Kill(light);  // without completing it
    light->SetLocalPosition(vecADSStartPos);
    Tweens::DOLocalMoveY(light, kTopY, fADSTime).SetEase(Ease::Linear).OnComplete([this] {
        CheckRewardedVideoAdReady();
    });
}

void DistanceMap::CheckRewardedVideoAdReady() {
    CancelInvoke("CheckVideoADS");  // one poll at a time
    InvokeRepeating("CheckVideoADS", 0, kPollSeconds);
}

void DistanceMap::CheckVideoADS() {
    ADSManager* ads = ADSManager::_instance.get();
    if (!ads || !ads->GetRewardedAdReady()) return;
    SetCanShowADS();
    CancelInvoke("CheckVideoADS");
}

void DistanceMap::SetCanShowADS() {
    GamePlayDatas::bCanPlayADS = true;
    if (sprADSLight) sprADSLight->color = colADS;
}

void DistanceMap::OpenCanADS() {
    if (colliderADS) colliderADS->SetEnabled(true);
}

void DistanceMap::CloseCanADS() {
    if (colliderADS) colliderADS->SetEnabled(false);
}
