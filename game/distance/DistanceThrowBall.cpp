/*
 * Runs the throw cycle of the Distance mode. InitThrowBall resets the run and creates the first
 * ball; the drag steps aim it and throwBall launches it and lets go of it. The ball later answers
 * with BallIn or BallNoIn, which move the shooting position and the drag cap, and asks for its
 * successor through CreateBall. CreateBall reads the position and the metres as they stand, so a
 * verdict has to arrive before that request to count for the next ball.
 */
#include "game/distance/DistanceThrowBall.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/audio/SoundEFX.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/VCamController.h"
#include "game/distance/DistanceBall.h"
#include "game/distance/DistanceMap.h"
#include "game/distance/ShowGameMeter.h"
#include "game/play/PlayRun.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/services/PlayerSettings.h"
#include "game/shared/BallRules.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"
#include "game/shared/PlayFeedback.h"
#include "game/shared/ThrowMath.h"

using namespace eng;

namespace {
// Gives null both for an empty reference and for an object without a DistanceBall, so callers need
// one test only.
DistanceBall* BallOf(const Ref<GameObject>& obj) { return obj ? obj->GetComponent<DistanceBall>() : nullptr; }

// Heights the shooter is drawn at, world units (the engine's inclusive float range).
constexpr float kStartMinY = 1.35f, kStartMaxY = 8;
constexpr float kNearMaxY = 8;        // after a move that leaves it nearer than x = 36
constexpr float kFarHeightShare = 3;  // beyond: y up to nLevelAddX / 3
}  // namespace

DistanceThrowBall::DistanceThrowBall() : DragGesture(2) {}

void DistanceThrowBall::Awake() { _instance = this; }

void DistanceThrowBall::Update() { PointerStep(); }

void DistanceThrowBall::FixedUpdate() { AimStep(); }

// ---------------------------------------------------------------- initialisation
void DistanceThrowBall::InitThrowBall() {
    if (PlayFeedback* fb = PlayFeedback::Of(world()))
        fb->BeginRun(DataManager::_instance ? DataManager::_instance->lBestMeter : 0);
    // The cap and nLevelAddX are reset together because SetCap derives one from the other;
    // kStartCap is its result for 0.
    GamePlayDatas::fDistanceThrowMaxPower = kStartCap;
    nLevelAddX = 0;
    // Only the first ball of a run has this lower limit of 1.35; later heights are drawn from 0
    // upwards.
    vecCreateBallPos.y = Random::Range(kStartMinY, kStartMaxY);
    vecCreateBallPos.z = 0;
    vecCreateBallPos.x = kStartX;
    line = GetComponent<LineRenderer>();
    lstColPair1.clear();
    bIsPress = false;
    bIsThrowBall = false;
    bOutScreen = false;
    // A negative count cast to size_t would ask for an enormous vector.
    if (nDotsNum < 0) nDotsNum = 0;
    vecLinePos.assign(static_cast<size_t>(nDotsNum), Vector3(0));
    if (line) line->SetPositionCount(nDotsNum);
    InitLine15();
    // Comes after the position and the aim line are ready, since the ball is spawned at
    // vecCreateBallPos.
    CreateBall();
    if (ShowGameMeter::Instance) ShowGameMeter::Instance->ShowMeter();
    if (DistanceMap::_instance) DistanceMap::_instance->StartADSTimeCount();
}

// ---------------------------------------------------------------- ball creation
void DistanceThrowBall::CreateBall() {
    // The run ends here and not at the miss that used up the metres, so BallNoIn can finish its
    // own work first.
    if (GamePlayDatas::lMeter <= 0) {
        EndRun();
        return;
    }
    Transform* t = nullptr;
    // On a failed spawn objNewBall keeps its old value; after a launch that is empty, so AimStep
    // has nothing to aim.
    if (!PoolsManager::SpawnBall(PoolNames::DISTANCEBALL, vecCreateBallPos, "DistanceThrowBall.CreateBall", t)) return;
    objNewBall = t ? t->gameObject() : nullptr;
    if (DistanceBall* b = BallOf(objNewBall)) b->InitLanqiu();

    // At the nearest position the ball waits at x = 17 while the marker stands at 28.
    if (tranShootpos)
        tranShootpos->SetPosition(
            Vector3(std::max(vecCreateBallPos.x, kMarkerMinX), vecCreateBallPos.y, vecCreateBallPos.z));
    if (VCamController::instance && t) VCamController::instance->SetMoveTarget(tranShootpos, t);
    // Follows the shooter on x alone: for a ball at x = 39 the zone stands at 49, with y and z at
    // 0.
    if (objDeadZoneBack) objDeadZoneBack->transform()->SetPosition(Vector3(vecCreateBallPos.x + kDeadZoneBehind, 0, 0));

    NewBallRigidbody = objNewBall ? objNewBall->GetComponent<Rigidbody>() : nullptr;
    bIsThrowBall = false;
    bCanThrow = true;
    ForgetAim();  // a new ball: the last force was for the previous one

    SetOffer(GamePlayDatas::bCanPlayADS);
    bIsCreated = true;
}

// Passes the best distance, because lMeter has already run down to 0 when CreateBall gets here.
void DistanceThrowBall::EndRun() { PlayRun::End(world(), DataManager::Board::Meter, GamePlayDatas::lBestMeter); }

// ---------------------------------------------------------------- advert offer
void DistanceThrowBall::MarkAdvertBall() {
    if (DistanceBall* b = BallOf(objNewBall)) b->SetADSBall();
}

AdvertBoard* DistanceThrowBall::Board() const { return DistanceMap::_instance.get(); }

// ---------------------------------------------------------------- aim step
void DistanceThrowBall::AimStep() {
    // Between a launch and the next spawn objNewBall is empty, and the step does nothing.
    if (!MayAim() || !objNewBall) return;
    Camera* cam = Camera::main(world());
    if (!cam) return;
    const Vector2 pointer = world().System<Input>().mousePosition();
    AimAtPointer(*cam, pointer);
    AimWaitingBall();
    bOutScreen = FinishAim(*cam, pointer, line.get());
}

// Grows with the distance (SetCap).
float DistanceThrowBall::DragCap() const { return GamePlayDatas::fDistanceThrowMaxPower; }

// Resizes the point buffer and the renderer together, so that both hold the same number of points.
void DistanceThrowBall::InitLine15() {
    nDotsNum = 15;
    vecLinePos.assign(static_cast<size_t>(nDotsNum), Vector3(0));
    if (line) line->SetPositionCount(nDotsNum);
}

void DistanceThrowBall::ClearDots() {
    if (line && line->enabled()) line->SetEnabled(false);
}

// ---------------------------------------------------------------- launch
void DistanceThrowBall::throwBall() {
    if (!StartLaunch()) return;
    ThrowMath::LaunchBody(NewBallRigidbody.get(), ThrowForce);
    if (DistanceBall* b = BallOf(objNewBall)) {
        b->bIsThrow = true;
        // Judge later compares this end of the aim line with the net's x to refuse bad balls, so
        // it has to travel with the ball.
        b->fLastLineX = fLineLastX;
        ThrowMath::PlayLaunchWhoosh(b->audioSource.get());
    }
    // Dropped only after the ball has its data, since BallOf reads objNewBall. From here on the
    // thrower can no longer aim or push the ball in flight.
    objNewBall.reset();
    NewBallRigidbody.reset();
}

// ---------------------------------------------------------------- shooting position
void DistanceThrowBall::SetCap() {
    // Gives 10 at the nearest position, about 13.3 at nLevelAddX = 22 and about 25 at the
    // furthest, 101.
    GamePlayDatas::fDistanceThrowMaxPower = static_cast<float>(nLevelAddX) / kCapGrowth + kStartCap;
}

void DistanceThrowBall::ReframeCamera() {
    if (CameraController::_instance && transRim1ViewPos)
        CameraController::_instance->ReSetCamera(vecCreateBallPos, transRim1ViewPos->position());
}

void DistanceThrowBall::BallIn(int nAddMeter) {
    PlaySlot(0, 0);
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Basket();
    // From 16, a clean basket of 3 metres gives 22, so x = 39. From 100, an advert ball of 4
    // metres would give 108 and is held at 101.
    nLevelAddX = std::min(nLevelAddX + kStepPerMeter * nAddMeter, kMaxLevelAddX);
    SetCap();
    vecCreateBallPos.x = static_cast<float>(nLevelAddX) + kStartX;
    if (vecCreateBallPos.x >= kReframeX) {
        // The height limit grows with the distance: at nLevelAddX = 22 it is about 7.3, at 101
        // about 33.7.
        vecCreateBallPos.y = Random::Range(0.0f, static_cast<float>(nLevelAddX) / kFarHeightShare);
        ReframeCamera();
    } else {
        vecCreateBallPos.y = Random::Range(0.0f, kNearMaxY);
    }
}

void DistanceThrowBall::BallNoIn() {
    // The thrower's own miss sound plays (slot 1); the run only loses its streak.
    if (PlayFeedback* fb = PlayFeedback::Of(world())) fb->Miss(/*withSound=*/false);
    // From 22 a miss leads to 18, so x = 35, which is below kReframeX: the height is drawn anew
    // and the camera is left alone. From 2 it stops at 0.
    nLevelAddX = std::max(nLevelAddX - kMissStepBack, 0);
    SetCap();
    vecCreateBallPos.x = static_cast<float>(nLevelAddX) + kStartX;
    if (vecCreateBallPos.x >= kReframeX) ReframeCamera();  // the height stays
    else vecCreateBallPos.y = Random::Range(0.0f, kNearMaxY);
    // Starting with 3 metres, one miss leaves 1 and a second would leave -1, which becomes 0; the
    // next CreateBall then ends the run.
    GamePlayDatas::lMeter -= kMissMeters;
    if (GamePlayDatas::lMeter <= 0) GamePlayDatas::lMeter = 0;
    if (ShowGameMeter::Instance) ShowGameMeter::Instance->ShowMeter();
    PlaySlot(1, 0);
}

// ---------------------------------------------------------------- the net's colliders
namespace {
// Null while there is no GamePublicObjects instance; the two methods below hand that on to
// BallRules unchanged.
Cloth* Net() { return GamePublicObjects::_instance ? GamePublicObjects::_instance->clothNet.get() : nullptr; }
}  // namespace

// The ball's trigger hooks call these two in pairs, adding its collider on entering an "AddClo1"
// volume and removing it on leaving.
void DistanceThrowBall::AddToCloth1(const ClothColliderPair& col) { BallRules::AddToNet(lstColPair1, Net(), col); }
void DistanceThrowBall::DelToCloth1(const ClothColliderPair& col) { BallRules::DelFromNet(lstColPair1, Net(), col); }

// Stays silent when the thrower's object has no SoundEFX.
void DistanceThrowBall::PlaySlot(int nIndex, float fVolum) {
    if (SoundEFX* efx = GetComponent<SoundEFX>()) efx->PlayClipNoLoop(nIndex, fVolum);
}
