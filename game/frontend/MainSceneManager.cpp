#include "game/frontend/MainSceneManager.h"

#include <string>

#include "engine/audio/Audio.h"
#include "game/frontend/MainUI.h"
#include "game/pools/PoolsManager.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/GamePublicObjects.h"

using namespace eng;

namespace {
// A set-up step whose object is missing: the scene is broken; say which and stop.
void Missing(const char* what) {
    Log::Error("game", std::string("MainSceneManager.InitAll: null reference (") + what + ")");
}
}  // namespace

void MainSceneManager::OnEnable() {
    if (bInitDone_) return;
    bInitDone_ = true;
    InitAll();
}

void MainSceneManager::InitAll() {
    // The record first: the play state copies its sound switch and the panel reads it.
    if (!DataManager::_instance) return Missing("DataManager._instance");
    DataManager::_instance->InitAllData();

    if (!PoolsManager::_instance) return Missing("PoolsManager._instance");
    PoolsManager::_instance->InitPool();

    if (!GamePublicObjects::_instance) return Missing("GamePublicObjects._instance");
    GamePublicObjects::_instance->InitPublicObjs();

    GamePlayDatas::InitPlayDatas();
    DataManager::ApplyMusicSwitch();
    // The classic modes mute through the master volume; here the two switches
    // govern effects and music apart, so a classic mute must not follow the
    // player back into this menu and silence its tune.
    AudioListener::SetVolume(world(), 1);

    if (!MainUI::_instance) return Missing("MainUI._instance");
    MainUI::_instance->InitAll();
}
