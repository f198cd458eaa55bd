/*
 * Binds this board's objects and colours to the shared AdvertGauge steps: the rise ends in a poll,
 * and the poll ends by allowing the offer.
 */
#include "game/distance/DistanceMap.h"

#include "game/shared/AdvertGauge.h"

using namespace eng;

// The poll is run and cancelled by this string, so it must match the name passed to CancelInvoke.
DistanceMap::DistanceMap() { RegisterInvoke("CheckVideoADS", &DistanceMap::CheckVideoADS); }

void DistanceMap::Awake() {
    _instance = this;
    vecADSStartPos = AdvertGauge::kStartPos;
    colADS = AdvertGauge::kReadyColor;
}

// The same gauge as the Arcade board's (AdvertGauge).
void DistanceMap::StartADSTimeCount() {
    AdvertGauge::Restart(*this, objADSLight.get(), sprADSLight.get(), vecADSStartPos, fADSTime,
                         [this] { CheckRewardedVideoAdReady(); });
}

void DistanceMap::CheckRewardedVideoAdReady() { AdvertGauge::StartPoll(*this); }

void DistanceMap::CheckVideoADS() {
    if (!AdvertGauge::RewardedAdReady()) return;
    SetCanShowADS();
    // Without this the poll would go on and allow the offer again at each tick.
    CancelInvoke("CheckVideoADS");
}

void DistanceMap::SetCanShowADS() { AdvertGauge::AllowOffer(sprADSLight.get(), colADS); }
void DistanceMap::OpenCanADS() { AdvertGauge::SetOfferTappable(colliderADS.get(), true); }
void DistanceMap::CloseCanADS() { AdvertGauge::SetOfferTappable(colliderADS.get(), false); }
