/*
 * Turns progress values into lamps, tints and pictures on the board. Callers pass a count, and
 * LightFirst lights that many lamps of a row; the rim lamps go through SetRimLamp, which changes
 * lit part, colour and picture together. For the advert gauge, StartADSTimeCount restarts the
 * rise, its callback starts a poll, and CheckVideoADS ends that poll once a rewarded advert is
 * ready.
 */
#include "game/arcade/Map.h"

#include "game/shared/AdvertGauge.h"

using namespace eng;

namespace {
void Show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}
void Tint(const Ref<SpriteRenderer>& spr, Color c) {
    if (spr) spr->color = c;
}
}  // namespace

// The poll is run and cancelled by name, so this string must match the one given to CancelInvoke.
Map::Map() { RegisterInvoke("CheckVideoADS", &Map::CheckVideoADS); }

void Map::Awake() {
    _instance = this;
    vecADSStartPos = AdvertGauge::kStartPos;
    colADS = AdvertGauge::kReadyColor;
}

void Map::Start() {
    InitSprColor();
    StartHidObjs();
}

void Map::StartHidObjs() {
    for (auto& obj : objsStartHid) Show(obj, false);
}

void Map::InitSprColor() {
    for (auto& spr : sprShowThreeBall) Tint(spr, colGrey);
    Tint(sprShowFireBall, colGrey);
    for (int n = 1; n <= 3; ++n) {
        // Only the picture and colour: the lit parts are the content's to show.
        Ref<SpriteRenderer>& spr = n == 1 ? sprLanban1Light : n == 2 ? sprLanban2Light : sprLanban3Light;
        Tint(spr, colGrey);
        if (spr && sprLampOff) spr->sprite = sprLampOff;
    }
    Tint(sprADSLight, colGrey);
}

// ---------------------------------------------------------------- advert gauge
// The same gauge as the Distance board's (AdvertGauge).

void Map::StartADSTimeCount() {
    AdvertGauge::Restart(*this, objADSLight.get(), sprADSLight.get(), vecADSStartPos, fADSTime,
                         [this] { CheckRewardedVideoAdReady(); });
}

void Map::CheckRewardedVideoAdReady() { AdvertGauge::StartPoll(*this); }

void Map::CheckVideoADS() {
    // Returning without cancelling leaves the repeating call running, so the question is asked
    // again at the next tick.
    if (!AdvertGauge::RewardedAdReady()) return;
    SetCanShowADS();
    CancelInvoke("CheckVideoADS");
}

void Map::SetCanShowADS() { AdvertGauge::AllowOffer(sprADSLight.get(), colADS); }
void Map::OpenCanADS() { AdvertGauge::SetOfferTappable(colliderADS.get(), true); }
void Map::CloseCanADS() { AdvertGauge::SetOfferTappable(colliderADS.get(), false); }

// ---------------------------------------------------------------- progress lamps

void Map::LightFirst(const std::vector<Ref<GameObject>>& lamps, int n) {
    // Lamps from index n upwards are switched off in the same pass, so no clearing is needed
    // first: with three lamps and n = 2, lamps 0 and 1 are on and lamp 2 is off. The signed
    // comparison makes a negative n darken the whole row, as 0 does.
    for (size_t i = 0; i < lamps.size(); ++i) Show(lamps[i], static_cast<int>(i) < n);
}

void Map::ShowThreeBallPrg(int nValue, int nMax) {
    LightFirst(objThreeLightOn, nValue);
    // Ready begins at equality: with nMax = 3, a value of 2 stays grey and 3 turns yellow.
    for (auto& spr : sprShowThreeBall) Tint(spr, nValue >= nMax ? colYellow : colGrey);
}

void Map::ShowFireBallPrg(int nValue, int nMax) {
    LightFirst(objFireLightOn, nValue);
    const bool ready = nValue >= nMax;
    Tint(sprShowFireBall, ready ? colRed : colGrey);
    Show(objFireBallPs, ready);
}

// Rims 2 and 3 take turns on one row of lamps, so each count overwrites what the other drew.
void Map::ShowRim2Opne(int nValue, int /*nMax*/) { LightFirst(objOpenLanbanLightOn, nValue); }
void Map::ShowRim3Opne(int nValue, int /*nMax*/) { LightFirst(objOpenLanbanLightOn, nValue); }
void Map::HidRim2() { LightFirst(objOpenLanbanLightOn, 0); }
// Hides the whole panel, where HidRim2 only darkens the lamps so that rim 3 can use them next.
void Map::HidRim3() { Show(objLanbanOpen, false); }
void Map::ShowMoveRim() { Show(objLanbanMove, true); }
void Map::ShowRim3Move(int nValue, int /*nMax*/) { LightFirst(objMoveLanbanLightOn, nValue); }
void Map::ShowRim2Move(int nValue, int /*nMax*/) { LightFirst(objMoveLanbanLightOn, nValue); }
void Map::ShowRim1Move(int nValue, int /*nMax*/) { LightFirst(objMoveLanbanLightOn, nValue); }
// The moving-rim row is emptied after rim 3 and after rim 2 for the next count; HidRim1Move closes
// the panel instead.
void Map::HidRim3Move() { LightFirst(objMoveLanbanLightOn, 0); }
void Map::HidRim2Move() { LightFirst(objMoveLanbanLightOn, 0); }
void Map::HidRim1Move() { Show(objLanbanMove, false); }
void Map::ShowLightRim() { Show(objLanbanLight1, true); }

// ---------------------------------------------------------------- rim lamps

void Map::SetRimLamp(int n, Lamp state) {
    // An n other than 1 or 2 selects rim 3.
    Ref<GameObject>& lit = n == 1 ? objLanban1LightOn : n == 2 ? objLanban2LightOn : objLanban3LightOn;
    Ref<SpriteRenderer>& spr = n == 1 ? sprLanban1Light : n == 2 ? sprLanban2Light : sprLanban3Light;
    Show(lit, state != Lamp::Off);
    Tint(spr, state == Lamp::Off ? colGrey : state == Lamp::Green ? colGreen : colRed);
    // The picture changes with the state too, so the lamp reads without colour.
    const SpritePtr& symbol = state == Lamp::Off ? sprLampOff : state == Lamp::Green ? sprLampGreen : sprLampRed;
    if (spr && symbol) spr->sprite = symbol;
}

void Map::SetRim1LightOn() { SetRimLamp(1, Lamp::Green); }
void Map::SetRim2LightOn() { SetRimLamp(2, Lamp::Green); }
void Map::SetRim3LightOn() { SetRimLamp(3, Lamp::Green); }
void Map::SetRim1LightOff() { SetRimLamp(1, Lamp::Off); }
void Map::SetRim2LightOff() { SetRimLamp(2, Lamp::Off); }
void Map::SetRim3LightOff() { SetRimLamp(3, Lamp::Off); }

// Switches the other two lamps off as well, green ones included, so the red rim is the sole one
// lit.
void Map::SetRim1LightRedOn() {
    SetRimLamp(1, Lamp::Red);
    SetRimLamp(2, Lamp::Off);
    SetRimLamp(3, Lamp::Off);
}
void Map::SetRim2LightRedOn() {
    SetRimLamp(2, Lamp::Red);
    SetRimLamp(1, Lamp::Off);
    SetRimLamp(3, Lamp::Off);
}
void Map::SetRim3LightRedOn() {
    SetRimLamp(3, Lamp::Red);
    SetRimLamp(1, Lamp::Off);
    SetRimLamp(2, Lamp::Off);
}
