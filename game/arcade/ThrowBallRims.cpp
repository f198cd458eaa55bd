// The thrower's basket and miss handlers: rim opening, moving rims and the
// backboard lights.
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "game/arcade/Map.h"
#include "game/arcade/ThrowBall.h"
#include "game/cameras/VCamController.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "game/shared/PlayFeedback.h"

using namespace eng;

namespace {
// Throws travel towards smaller x, so "past" a rim means subtracting this distance from the rim's
// x.
constexpr float kDeadZoneBeyondRim = 100;  // world units past the furthest open rim
constexpr float kRimMoveSeconds = 0.5f;
constexpr float kRimMinY = 1.23f, kRimMaxY = 12;  // heights a moving rim jumps to, world units
constexpr float kLightPulseSeconds = 1;           // one way of a light's pulse
}  // namespace

// ---------------------------------------------------------------- basket and miss
void ThrowBall::BallIn(bool bIsInRedLightRim) {
    // A complete set of lights shows one red rim. Scoring in it moves the red to a newly drawn rim
    // and keeps the set lit; scoring in another rim puts the whole set out.
    if (bRedLightOpen) {
        nInLightRedIndex = -1;
        if (bIsInRedLightRim) {
            RndOpenLanbanRed();
        } else {
            bRedLightOpen = false;
            CloseAllLight();
        }
    }

    // Three counters with different lives: nInBallCount drives the shooting distance,
    // nOpenRimBallCount restarts at every rim stage, and nNoIn is the current run of misses, which
    // a basket ends.
    nInBallCount += 1;
    nOpenRimBallCount += 1;
    nNoIn = 0;
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Basket();

    ShootPosAfterIn();

    // While a three-ball shot is in flight the rims hold still; CreateBall makes up for it after
    // the third ball. This also runs before the opening checks below, so the basket that opens rim
    // 3 cannot count towards the moving stage as well.
    if (!bShanggeThreeBall) StartMoveRim();

    // At most one rim opens per basket. With nOpen2RimNum at 5, baskets 1 to 4 only update the
    // progress display and the fifth opens rim 2; rim 3 then counts from 0.
    if (!bOpen2Rim) {
        if (nOpenRimBallCount < nOpen2RimNum) {
            if (Map::_instance) Map::_instance->ShowRim2Opne(static_cast<int>(nOpenRimBallCount), nOpen2RimNum);
        } else {
            OpenRim2();
        }
    } else if (!bOpen3Rim) {
        if (nOpenRimBallCount < nOpen3RimNum) {
            if (Map::_instance) Map::_instance->ShowRim3Opne(static_cast<int>(nOpenRimBallCount), nOpen3RimNum);
        } else {
            OpenRim3();
        }
    }

    // Only the height of the next ball is drawn here; its x was settled by ShootPosAfterIn.
    vecCreateBallPos.y = Random::Range(0.0f, 12.0f);
    InitLine15();
}

// Any miss puts out a complete set of lights, so all three have to be lit again before a red rim
// returns.
void ThrowBall::BallNoIn() {
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Miss();
    if (bRedLightOpen) {
        nInLightRedIndex = -1;
        bRedLightOpen = false;
        CloseAllLight();
    }
    ShootPosAfterNoIn();
    CountNoIn();
    vecCreateBallPos.y = Random::Range(1.3f, 8.0f);
}

// ---------------------------------------------------------------- rims
void ThrowBall::OpenRim2() {
    nOpenRimBallCount = 0;
    if (Map::_instance) Map::_instance->HidRim2();
    bOpen2Rim = true;
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Callout("RIM 2 OPEN", PlayFeedback::kRimOpen);
    if (objRim2) {
        objRim2->SetActive(true);
        // The zone moves out with each newly opened rim, or throws at the farther rim would meet
        // it too early. A rim at x = -20 puts it at x = -120.
        if (objDeadZone)
            objDeadZone->transform()->SetPosition(
                Vector3(objRim2->transform()->position().x - kDeadZoneBeyondRim, 0, 0));
        if (VCamController::instance) VCamController::instance->SetRingTarget(objRim2->transform());
    }
    // The farther rim needs a stronger throw: the limit is 13 at the start of a run, 15 from here
    // and 17 once rim 3 opens.
    GamePlayDatas::fThrowMaxPower = 15;
}

void ThrowBall::OpenRim3() {
    nOpenRimBallCount = 0;
    if (Map::_instance) Map::_instance->HidRim3();
    bOpen3Rim = true;
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Callout("RIM 3 OPEN", PlayFeedback::kRimOpen);
    if (objRim3) {
        objRim3->SetActive(true);
        if (objDeadZone)
            objDeadZone->transform()->SetPosition(
                Vector3(objRim3->transform()->position().x - kDeadZoneBeyondRim, 0, 0));
    }
    if (Map::_instance) Map::_instance->ShowMoveRim();
    if (objRim3 && VCamController::instance) VCamController::instance->SetRingTarget(objRim3->transform());
    GamePlayDatas::fThrowMaxPower = 17;
}

// Does nothing until rims 2 and 3 are both open. Each stage that is reached sets its flag for good
// and restarts the shared count, so the next stage needs its own full number of baskets. With all
// three thresholds at 5, rim 3 starts on the fifth basket, rim 2 on the tenth and rim 1 on the
// fifteenth.
void ThrowBall::StartMoveRim() {
    if (!bOpen2Rim || !bOpen3Rim) return;
    Map* map = Map::_instance.get();

    if (nOpenRimBallCount >= nStartMove3RimNum && !bUiShowMoveRim3) {
        nOpenRimBallCount = 0;
        bUiShowMoveRim3 = true;
        // CreateBall reads this to decide whether the rims must move before the ball that follows
        // a three-ball shot.
        bIsStartMoveRim = true;
        if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Callout("RIMS ON THE MOVE", PlayFeedback::kRimsMove);
        if (map) map->HidRim3Move();
    }
    if (nOpenRimBallCount >= nStartMove2RimNum && !bUiShowMoveRim2) {
        nOpenRimBallCount = 0;
        bUiShowMoveRim2 = true;
        if (map) map->HidRim2Move();
    }
    if (nOpenRimBallCount >= nStartMove1RimNum && !bUiShowMoveRim1) {
        nOpenRimBallCount = 0;
        bUiShowMoveRim1 = true;
        if (map) {
            map->HidRim1Move();
            map->ShowLightRim();
        }
        // From now on CreateBall passes the red rim's index to new balls.
        bIsOpenLight = true;
    }

    if (map) {
        const int count = static_cast<int>(nOpenRimBallCount);
        // Shows progress for one rim only, the first in the order 3, 2, 1 that is not moving yet,
        // using the count as left by the resets above.
        if (!bUiShowMoveRim3) map->ShowRim3Move(count, nStartMove3RimNum);
        else if (!bUiShowMoveRim2) map->ShowRim2Move(count, nStartMove2RimNum);
        else if (!bUiShowMoveRim1) map->ShowRim1Move(count, nStartMove1RimNum);
    }

    // Every rim already on the move gets a new height on each call, not just the one whose stage
    // was reached.
    if (bUiShowMoveRim3) MoveRim(objRim3.get());
    if (bUiShowMoveRim2) MoveRim(objRim2.get());
    if (bUiShowMoveRim1) MoveRim(objRim1.get());
}

void ThrowBall::MoveRim(GameObject* rim) {
    fTemp = Random::Range(kRimMinY, kRimMaxY);
    if (rim) Tweens::MoveYTo(rim->transform(), fTemp, kRimMoveSeconds).SetEase(Ease::InOutQuad);
}

// ---------------------------------------------------------------- lights
bool* ThrowBall::LightFlag(int n) { return n == 1 ? &bRim1LightOpen : n == 2 ? &bRim2LightOpen : &bRim3LightOpen; }

// Rims are numbered from 1, and any n other than 1 or 2 selects the third. The result is null
// without the shared objects, so callers have to check it.
SpriteRenderer* ThrowBall::LightSprite(int n) const {
    if (!GamePublicObjects::_instance) return nullptr;
    const GamePublicObjects& p = *GamePublicObjects::_instance;
    return (n == 1 ? p.sprLanban1 : n == 2 ? p.sprLanban2 : p.sprLanban3).get();
}

void ThrowBall::SetLightLook(int n, Color color, const SpritePtr& symbol) {
    SpriteRenderer* spr = LightSprite(n);
    if (!spr) return;
    spr->color = color;
    if (symbol) spr->sprite = symbol;
}

// Repeats until killed, one second towards the colour and one second back. Call StopLight before
// changing a light's look, or the pulse keeps overwriting the colour.
void ThrowBall::PulseLight(int n, Color to) {
    SpriteRenderer* spr = LightSprite(n);
    if (!spr) return;
    Tweens::ColorTo(spr, to, kLightPulseSeconds).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
}

namespace {
void StopLight(SpriteRenderer* spr) {
    if (spr) Tweens::Kill(static_cast<Object*>(spr));
}
const SpritePtr& Symbol(SpritePtr GamePublicObjects::*field) {
    // Returned by reference, so the empty fallback must outlive the call; SetLightLook then leaves
    // the sprite as it is.
    static const SpritePtr none;
    return GamePublicObjects::_instance ? (*GamePublicObjects::_instance).*field : none;
}
}  // namespace

void ThrowBall::LightOpen(int n) {
    bool* flag = LightFlag(n);
    if (!*flag) {
        *flag = true;
        StopLight(LightSprite(n));
        // Keeps the present colour, so the pulse to green starts from what is on screen.
        SetLightLook(n, LightSprite(n) ? LightSprite(n)->color : Colors::black,
                     Symbol(&GamePublicObjects::sprLightGreen));
        PulseLight(n, Colors::green);
    }
    CheckLanbanLightOpen();
}

void ThrowBall::SetLanbanLight1Open() { LightOpen(1); }
void ThrowBall::SetLanbanLight2Open() { LightOpen(2); }
void ThrowBall::SetLanbanLight3Open() { LightOpen(3); }

void ThrowBall::CheckLanbanLightOpen() {
    if (!(bRim1LightOpen && bRim2LightOpen && bRim3LightOpen)) return;
    for (int n = 1; n <= 3; ++n) StopLight(LightSprite(n));
    bRedLightOpen = true;
    RndOpenLanbanRed();
}

void ThrowBall::RndOpenLanbanRed() {
    const int r = Random::Range(0, 100);
    // The upper bound is exclusive, so r runs from 0 to 99: 0 to 32 gives index 0, 33 to 65 index
    // 1 and 66 to 99 index 2, or 33, 33 and 34 chances in 100. The index counts from 0 while the
    // light helpers count from 1, hence index + 1 below.
    const int index = r <= 32 ? 0 : r <= 65 ? 1 : 2;
    nInLightRedIndex = index;
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Callout("RED RIM x5", PlayFeedback::kRedRim);
    // The lit flags stay true: the set is still complete, only its red
    // moved. The other two look off (black), so they wear the off symbol.
    for (int n = 1; n <= 3; ++n) {
        StopLight(LightSprite(n));
        SetLightLook(n, Colors::black, Symbol(&GamePublicObjects::sprLightOff));
    }
    SetLightLook(index + 1, Colors::black, Symbol(&GamePublicObjects::sprLightRed));
    PulseLight(index + 1, Colors::red);
    if (Map* map = Map::_instance.get()) {
        if (index == 0) map->SetRim1LightRedOn();
        else if (index == 1) map->SetRim2LightRedOn();
        else map->SetRim3LightRedOn();
    }
}

void ThrowBall::LightClose(int n) {
    *LightFlag(n) = false;
    StopLight(LightSprite(n));
    SetLightLook(n, Colors::black, Symbol(&GamePublicObjects::sprLightOff));
}

void ThrowBall::CloseLanban1Light() { LightClose(1); }
void ThrowBall::CloseLanban2Light() { LightClose(2); }
void ThrowBall::CloseLanban3Light() { LightClose(3); }

// Clears the three lit flags but not bRedLightOpen, which BallIn and BallNoIn reset themselves
// before calling this.
void ThrowBall::CloseAllLight() {
    CloseLanban1Light();
    CloseLanban2Light();
    CloseLanban3Light();
    if (Map* map = Map::_instance.get()) {
        map->SetRim1LightOff();
        map->SetRim2LightOff();
        map->SetRim3LightOff();
    }
}
