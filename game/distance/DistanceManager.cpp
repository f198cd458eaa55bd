/*
 * Brings the scene up once, step by step, on the first enabling. Each singleton is checked just
 * before it is needed, and the first one missing is logged and ends the set-up, leaving the later
 * steps undone.
 */
#include "game/distance/DistanceManager.h"

#include <string>

#include "game/cameras/VCamController.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/frontend/FirstGameShow.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace {
// A set-up step whose object is missing: the scene is broken; say which and stop.
void Missing(const char* what) {
    Log::Error("game", std::string("DistanceManager.InitAll: null reference (") + what + ")");
}
}  // namespace

void DistanceManager::OnEnable() {
    if (bInitDone_) return;
    // Set before InitAll runs, so enabling the component again neither restarts a run nor retries
    // a set-up that stopped halfway.
    bInitDone_ = true;
    InitAll();
}

void DistanceManager::InitAll() {
    if (!PoolsManager::_instance) return Missing("PoolsManager._instance");
    PoolsManager::_instance->InitPool();

    if (!GamePublicObjects::_instance) return Missing("GamePublicObjects._instance");
    GamePublicObjects::_instance->InitPublicObjs();

    GamePlayDatas::InitPlayDatas();
    DataManager::ApplyMusicSwitch();

    // All three are checked before the call below, which dereferences two of them for its
    // arguments.
    if (!VCamController::instance) return Missing("VCamController.instance");
    if (!Rim1ShowScorePos::Instance) return Missing("Rim1ShowScorePos.Instance");
    if (!DistanceThrowBall::_instance) return Missing("DistanceThrowBall._instance");
    VCamController::instance->SetFixedTarget(Rim1ShowScorePos::Instance->tranRim1ShowScorePos,
                                             DistanceThrowBall::_instance->tranShootpos);

    if (!FirstGameShow::instance) return Missing("FirstGameShow.instance");
    FirstGameShow::instance->InitAll();

    // Last, because it creates the first ball at once: that spawns from the pool and reads lMeter,
    // so the pool and the play state must already be set.
    DistanceThrowBall::_instance->InitThrowBall();
}
