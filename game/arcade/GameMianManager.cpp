/*
 * Brings the scene up step by step, checking each shared instance just before it is used. The
 * first one that is not registered is logged by name and ends the set-up: later steps do not run,
 * while the earlier ones stay done.
 */
#include "game/arcade/GameMianManager.h"

#include "game/arcade/ThrowBall.h"
#include "game/cameras/VCamController.h"
#include "game/frontend/FirstGameShow.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace {
// A set-up step whose object is missing: the scene is broken; say which and stop.
bool Missing(const char* what) {
    Log::Error("game", std::string("GameMianManager.InitAll: null reference (") + what + ")");
    return false;
}
}  // namespace

void GameMianManager::OnEnable() {
    if (bInitDone_) return;
    // Set before InitAll runs, so a set-up that stopped halfway is not tried again when the
    // component is enabled a second time.
    bInitDone_ = true;
    InitAll();
}

void GameMianManager::InitAll() {
    if (!PoolsManager::_instance) {
        Missing("PoolsManager._instance");
        return;
    }
    PoolsManager::_instance->InitPool();

    if (!GamePublicObjects::_instance) {
        Missing("GamePublicObjects._instance");
        return;
    }
    GamePublicObjects::_instance->InitPublicObjs();

    GamePlayDatas::InitPlayDatas();
    DataManager::ApplyMusicSwitch();

    if (!VCamController::instance) {
        Missing("VCamController.instance");
        return;
    }
    if (!Rim1ShowScorePos::Instance) {
        Missing("Rim1ShowScorePos.Instance");
        return;
    }
    if (!ThrowBall::_instance) {
        Missing("ThrowBall._instance");
        return;
    }
    // The rim marker and the thrower are both dereferenced for this call, so their checks have to
    // stay above it.
    VCamController::instance->SetFixedTarget(Rim1ShowScorePos::Instance->tranRim1ShowScorePos,
                                             ThrowBall::_instance->tranShootpos);

    ThrowBall::_instance->InitThrowBall();

    if (!FirstGameShow::instance) {
        Missing("FirstGameShow.instance");
        return;
    }
    FirstGameShow::instance->InitAll();
}
