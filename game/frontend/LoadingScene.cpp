/*
 * Bridges two scenes with two timers started on the first enable: one repeats the caption change,
 * the other fires once and starts the load. SceneGlobal::STR_LOADSCENE is read only when that
 * second timer fires, so it has to hold the target by then.
 */
#include "game/frontend/LoadingScene.h"

#include "game/frontend/SceneGlobal.h"

using namespace eng;

LoadingScene::LoadingScene() {
    RegisterInvoke("ShowTextChange", &LoadingScene::ShowTextChange);
    RegisterInvoke("LoadLevelScene", &LoadingScene::LoadLevelScene);
}

void LoadingScene::OnEnable() {
    if (bStarted_) return;
    bStarted_ = true;
    // First: both timers run on scaled time, and the scene we came from may
    // have left it at 0.
    world().time().timeScale = 1;
    InvokeRepeating("ShowTextChange", 0, 0.3f);
    Invoke("LoadLevelScene", 0.5f);
}

std::string LoadingScene::NextCaption(const std::string& current) {
    if (current == "Loading") return "Loading.";
    if (current == "Loading.") return "Loading..";
    if (current == "Loading..") return "Loading...";
    if (current == "Loading...") return "Loading";
    return current;
}

void LoadingScene::ShowTextChange() {
    // The label's own text is the only state of the cycle, so its starting text decides whether it
    // moves at all.
    if (Label* l = lblLoading.get()) l->text = NextCaption(l->text);
}

void LoadingScene::LoadLevelScene() {
    if (load_) return;  // one load per loading screen
    const std::string& target = SceneGlobal::STR_LOADSCENE;
    if (world().HasScene(target)) {
        // Keeping the operation makes load_ non-null, which is what turns away a second call.
        load_ = world().LoadSceneAsync(target);
        return;
    }
    Log::Error("game", "LoadingScene: no scene named '" + target + "'; loading " + kFallbackScene);
    load_ = world().LoadSceneAsync(kFallbackScene);
}
