// The thrower's ball supply: initialisation, ball creation, the special-ball
// counters, the end of the run and the nets' collider lists.
#include <algorithm>

#include "engine/core/Core.h"
#include "engine/pool/Pool.h"
#include "game/arcade/Balls.h"
#include "game/arcade/Map.h"
#include "game/arcade/ThrowBall.h"
#include "game/cameras/VCamController.h"
#include "game/play/PlayRun.h"
#include "game/playui/ShowLeftBallNum.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/BallRules.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "game/shared/PlayFeedback.h"

using namespace eng;

namespace {
constexpr float kShootX = 35;  // nearest x of the shooting position, world units
// Caps the retreat at x = 35 + 50 = 85.
constexpr int kMaxLevelAddX = 50;
}  // namespace

// ---------------------------------------------------------------- initialisation
void ThrowBall::InitThrowBall() {
    if (PlayFeedback* fb = PlayFeedback::Of(world()))
        fb->BeginRun(DataManager::_instance ? DataManager::_instance->lBestScore : 0);
    GamePlayDatas::fThrowMaxPower = 13;
    nLevelAddX = 0;
    nOpenRimBallCount = 0;
    nHaveBall = nMaxBall;
    nInLightRedIndex = -1;
    vecCreateBallPos = Vector3(kShootX, Random::Range(1.23f, 5.0f), 0);
    fThreeBallOffY = 0.4f;
    // Fresh empty slots drop the references to balls of an earlier run.
    objThreeBalls.assign(3, Ref<GameObject>());
    ThreeBallsRigidbody.assign(3, Ref<Rigidbody>());
    ThreeThrowForce.assign(3, Vector3(0));
    line = GetComponent<LineRenderer>();
    lstColPair1.clear();
    lstColPair2.clear();
    lstColPair3.clear();
    bIsPress = false;
    bIsThrowBall = false;
    // A negative count would turn into a huge size in the cast below.
    if (nDotsNum < 0) nDotsNum = 0;
    vecLinePos.assign(static_cast<size_t>(nDotsNum), Vector3(0));
    if (line) line->SetPositionCount(nDotsNum);
    for (auto& l : lineThree)
        if (l) l->SetPositionCount(nDotsNum);
    InitLine15();
    // Comes after the supply and position are set: CreateBall ends the run when nHaveBall is 0 and
    // spawns at vecCreateBallPos.
    CreateBall(false);
    if (ShowLeftBallNum::Instance) ShowLeftBallNum::Instance->ShowBalls(nHaveBall);
    if (Map::_instance) Map::_instance->StartADSTimeCount();
}

// ---------------------------------------------------------------- creation
void ThrowBall::DelayTimeCreateBall() { CreateBall(false); }

// Pooled balls are reused, so InitLanqiu runs first and this shot's own settings follow it.
void ThrowBall::SetupNewBall(GameObject* ball, bool bThreeBallShot) {
    if (Balls* b = ball->GetComponent<Balls>()) {
        b->InitLanqiu();
        if (bThreeBallShot) b->SetThreeBall();
        b->vecStartPos = vecCreateBallPos;
        b->SetLanbanMove(bUiShowMoveRim1, bUiShowMoveRim2, bUiShowMoveRim3);
    }
}

namespace {
// Returns null when the pool hands out nothing; both branches of CreateBall allow for that.
GameObject* SpawnBall(Vector3 pos) {
    Transform* t = nullptr;
    PoolsManager::SpawnBall(PoolNames::BALL, pos, "ThrowBall.CreateBall", t);
    return t ? t->gameObject() : nullptr;
}

// Dereferences ball, so callers must check it for null first.
void FollowShot(Transform* tranShootpos, Vector3 pos, GameObject* ball) {
    if (tranShootpos) tranShootpos->SetPosition(pos);
    if (VCamController::instance) VCamController::instance->SetMoveTarget(tranShootpos, ball->transform());
}
}  // namespace

// Prepares the next throw in a fixed order: end the run if the supply is empty, wait for a
// three-ball shot to finish, turn a run of misses into an easy ball, then spawn one ball or three.
// It does not reduce nHaveBall.
void ThrowBall::CreateBall(bool bIsThreeBall) {
    if (nHaveBall <= 0) {
        EndRun();
        return;
    }
    // Once the run is over nothing more is created, even when a ball of a
    // three-ball shot scored after the run ended and refilled the supply.
    if (GamePlayDatas::bGameOver) return;

    // During a three-ball shot this is called with true once per ball. The first and second calls
    // raise the count to 1 and 2 and return; the third clears the shot and goes on to the next
    // ball.
    if (bShanggeThreeBall && bIsThreeBall) {
        nShanggeThreeCount += 1;
        if (nShanggeThreeCount < 3) return;
        bShanggeThreeBall = false;
        nShanggeThreeCount = 0;
        // BallIn skipped the rim moves during the shot, so they happen now and the next ball waits
        // 0.3 seconds. The delayed call passes false and does not enter this block again.
        if (bIsStartMoveRim) {
            StartMoveRim();
            Invoke("DelayTimeCreateBall", 0.3f);
            return;
        }
    }

    // CountNoIn set this after enough misses in a row. It is used up here, and bNextIs15 then
    // marks the coming ball as easy.
    if (bNextIsNoIn50) {
        bNextIsNoIn50 = false;
        bNextIs15 = true;
        InitLine50();
        nNoIn = 0;
        if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Callout("EASY BALL", PlayFeedback::kEasyBall);
    }

    ForgetAim();  // a new ball: the last force was for the previous one
    // Keeps the rear zone 10 units behind the ball as the shooting position shifts: x = 35 puts it
    // at 45.
    if (objDeadZoneBack) objDeadZoneBack->transform()->SetPosition(Vector3(vecCreateBallPos.x + 10, 0, 0));

    if (bThreeBall) {
        bIsThrowBall = false;
        bShanggeThreeBall = true;
        objThreeBalls.resize(3);
        ThreeBallsRigidbody.resize(3);
        for (size_t i = 0; i < 3; ++i) {
            GameObject* ball = SpawnBall(vecCreateBallPos);
            objThreeBalls[i] = ball;
            // Cleared before the spawn check, so a failed spawn cannot leave the previous shot's
            // body in the slot.
            ThreeBallsRigidbody[i] = nullptr;
            if (!ball) continue;
            SetupNewBall(ball, true);
            Balls* b = ball->GetComponent<Balls>();
            // The camera follows only the first of the three balls.
            if (i == 0) FollowShot(tranShootpos, vecCreateBallPos, ball);
            if (b && bIsOpenLight) b->nLightRedIndex = nInLightRedIndex;
            if (b && bNextIs15) b->SetIsEasyBall();
            if (b && bFireBall) b->SetFireBall();
            ThreeBallsRigidbody[i] = ball->GetComponent<Rigidbody>();
        }
        // Cleared after the loop because all three balls must see the flag; one charge covers the
        // whole shot.
        if (bFireBall) {
            bFireBall = false;
            nFireBallCount = 0;
        }
    } else {
        GameObject* ball = SpawnBall(vecCreateBallPos);
        objNewBall = ball;
        if (ball) {
            SetupNewBall(ball, false);
            FollowShot(tranShootpos, vecCreateBallPos, ball);
        }
        // Has to come before bFireBall is cleared below, since an easy or fire ball gets no offer.
        SetOffer(!bNextIs15 && !bFireBall && GamePlayDatas::bCanPlayADS);
        Balls* b = ball ? ball->GetComponent<Balls>() : nullptr;
        if (b && bIsOpenLight) b->nLightRedIndex = nInLightRedIndex;
        if (b && bNextIs15) b->SetIsEasyBall();
        if (bFireBall) {
            bFireBall = false;
            nFireBallCount = 0;
            if (b) b->SetFireBall();
        }
        NewBallRigidbody = ball ? ball->GetComponent<Rigidbody>() : nullptr;
        bIsThrowBall = false;
        bIsCreated = true;
    }
    bCanThrow = true;
    if (nHaveBall == 1)
        if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->LastBall();
}

void ThrowBall::EndRun() { PlayRun::End(world(), DataManager::Board::Score, GamePlayDatas::lScore); }

// ---------------------------------------------------------------- supply and counters
void ThrowBall::AddBall(int nAddBallNum) {
    // The supply never rises above nMaxBall, yet the display is given the full bonus: 9 balls plus
    // 3 with a maximum of 10 leaves 10 and shows 3.
    nHaveBall = std::min(nHaveBall + nAddBallNum, nMaxBall);
    if (UIManager::_instance) UIManager::_instance->ShowAddBall(nAddBallNum);
    if (ShowLeftBallNum::Instance) ShowLeftBallNum::Instance->ShowBalls(nHaveBall);
}

void ThrowBall::AddFireBallCount() {
    PlayFeedback* fb = PlayFeedback::Of(world());
    if (fb) fb->Swish();
    // A charge that is ready but unused does not build up further; counting resumes once
    // CreateBall has spent it and zeroed the count.
    if (bFireBall) {
        if (fb) fb->Callout("SWISH!", PlayFeedback::kSwish);
        return;
    }
    nFireBallCount += 1;
    if (nFireBallCount >= nFireBallNum) {
        bFireBall = true;
        bThrowFireBall = true;
    }
    if (fb) {
        if (bFireBall) fb->Callout("FIRE BALL READY", PlayFeedback::kFireReady);
        else fb->Callout("SWISH!", PlayFeedback::kSwish);
    }
    if (Map::_instance) Map::_instance->ShowFireBallPrg(nFireBallCount, nFireBallNum);
}

void ThrowBall::AddThreeBallCount() {
    PlayFeedback* fb = PlayFeedback::Of(world());
    // Once the three-ball shot is earned, further banks only bring the callout and leave count and
    // progress alone.
    if (bThreeBall) {
        if (fb) fb->Callout("BANK!", PlayFeedback::kBank);
        return;
    }
    nThreeBallCount += 1;
    if (nThreeBallCount >= nThreeBallNum) bThreeBall = true;
    if (fb) {
        if (bThreeBall) fb->Callout("3-BALL SHOT READY", PlayFeedback::kThreeReady);
        else fb->Callout("BANK!", PlayFeedback::kBank);
    }
    if (Map::_instance) Map::_instance->ShowThreeBallPrg(nThreeBallCount, nThreeBallNum);
}

// ---------------------------------------------------------------- shooting position
void ThrowBall::ShootPosAfterIn() {
    // From basket number nDistanceBallNum on, each basket moves the shot one unit back. With a
    // threshold of 10, the tenth basket moves it from 35 to 36.
    if (nInBallCount >= nDistanceBallNum) {
        nLevelAddX = std::min(nLevelAddX + 1, kMaxLevelAddX);
        vecCreateBallPos.x = kShootX + static_cast<float>(nLevelAddX);
    }
}

void ThrowBall::ShootPosAfterNoIn() {
    // Each miss takes back one unit, but never nearer than kShootX.
    if (nInBallCount >= nDistanceBallNum && vecCreateBallPos.x > kShootX) {
        nLevelAddX = std::max(nLevelAddX - 1, 0);
        vecCreateBallPos.x = kShootX + static_cast<float>(nLevelAddX);
    }
}

void ThrowBall::CountNoIn() {
    // Misses do not count while an easy ball is already due, nor during a three-ball shot, where
    // one throw could otherwise add three.
    if (bNextIsNoIn50 || bShanggeThreeBall) return;
    nNoIn += 1;
    if (nNoIn >= nEasyBallNum) bNextIsNoIn50 = true;
}

// ---------------------------------------------------------------- net collider lists
// One list per rim's net, the same list rule as the Distance thrower's one net.
namespace {
// Uses the same numbering as LightSprite: 1, 2, and anything else for the third net. Null without
// the shared objects.
Cloth* Net(int n) {
    if (!GamePublicObjects::_instance) return nullptr;
    GamePublicObjects& p = *GamePublicObjects::_instance;
    return (n == 1 ? p.clothNet : n == 2 ? p.clothNet2 : p.clothNet3).get();
}
}  // namespace

void ThrowBall::AddToCloth1(const ClothColliderPair& col) { BallRules::AddToNet(lstColPair1, Net(1), col); }
void ThrowBall::AddToCloth2(const ClothColliderPair& col) { BallRules::AddToNet(lstColPair2, Net(2), col); }
void ThrowBall::AddToCloth3(const ClothColliderPair& col) { BallRules::AddToNet(lstColPair3, Net(3), col); }
void ThrowBall::DelToCloth1(const ClothColliderPair& col) { BallRules::DelFromNet(lstColPair1, Net(1), col); }
void ThrowBall::DelToCloth2(const ClothColliderPair& col) { BallRules::DelFromNet(lstColPair2, Net(2), col); }
void ThrowBall::DelToCloth3(const ClothColliderPair& col) { BallRules::DelFromNet(lstColPair3, Net(3), col); }
