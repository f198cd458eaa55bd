#include "game/frontend/SceneGlobal.h"

using namespace eng;

void SceneGlobal::OnEnable() {
    if (bEnabledOnce_) return;
    bEnabledOnce_ = true;
    if (_instance) return;
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void SceneGlobal::LoadLoadScene() { world().LoadScene("Loading"); }
