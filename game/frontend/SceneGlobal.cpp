#include "game/frontend/SceneGlobal.h"

#include "game/services/ADSManager.h"

using namespace eng;

void SceneGlobal::OnEnable() {
    if (bEnabledOnce_) return;
    bEnabledOnce_ = true;
    if (_instance) return;
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void SceneGlobal::LoadLoadScene() {
    // The loading screen would wait 0.5 s and then fail to start the load,
    // leaving the player on a caption that cycles for ever: refuse up front.
    if (!world().HasScene(STR_LOADSCENE)) {
        Log::Error("game", "SceneGlobal.LoadLoadScene: no scene named '" + STR_LOADSCENE + "'; staying in " +
                               world().activeSceneName());
        return;
    }
    world().LoadScene("Loading");
}

bool SceneGlobal::InterstitialChance() {
    const int draw = Random::Range(0, 100);
    ADSManager* ads = ADSManager::_instance.get();
    if (draw < kInterstitialChance && ads && ads->GetInterstitialADReady()) {
        ads->ShowInterstitialAd();
        return true;
    }
    return false;
}

bool SceneGlobal::LoadViaLoading(const std::string& sceneName) {
    STR_LOADSCENE = sceneName;
    SceneGlobal* holder = _instance.get();
    if (!holder) {
        Log::Error("game", "SceneGlobal: no holder is registered; cannot load '" + sceneName + "'");
        return false;
    }
    holder->LoadLoadScene();  // refuses (and logs) an unknown name
    return holder->world().HasScene(sceneName);
}
