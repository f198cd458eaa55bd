/*
 * Resets the per-run play state. b_Sound is a reference, so copying the saved setting here also
 * sets AudioSwitches::effects.
 */
#include "game/shared/GamePlayDatas.h"

#include "engine/core/Core.h"
#include "game/services/DataManager.h"

void GamePlayDatas::InitPlayDatas() {
    lScore = 0;
    lMeter = 1;
    lBestMeter = 1;
    if (DataManager::_instance) b_Sound = DataManager::_instance->bIsSound;
    else eng::Log::Error("game", "GamePlayDatas.InitPlayDatas: null reference (DataManager._instance)");
    bCanPlayADS = false;
    bGameOver = false;
    fThrowMaxPower = 13;
    fDistanceThrowMaxPower = 10;
}
