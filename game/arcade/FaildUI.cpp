/*
 * Drives an end-of-run panel that hides itself on waking, prints a figure chosen by sceneName, and
 * is left through two buttons. Either button gives the interstitial its chance first, then stores
 * the target scene's name in SceneGlobal and asks the registered holder for the loading screen.
 */
#include "game/arcade/FaildUI.h"

#include <string>

#include "game/frontend/SceneGlobal.h"
#include "game/services/ADSManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

void FaildUI::Awake() {
    instance = this;
    if (btnRetry) btnRetry->onClick.AddListener([this] { OnRetry(); });
    if (btnExit) btnExit->onClick.AddListener([this] { OnExit(); });
    gameObject()->SetActive(false);
}

void FaildUI::ShowEndScore() {
    if (!lblEndScore) return;
    // A sceneName other than Arcade falls through to lBestMeter, just as OnRetry then picks
    // "Distance".
    lblEndScore->text = std::to_string(sceneName == SceneName::Arcade ? GamePlayDatas::lScore
                                                                       : GamePlayDatas::lBestMeter);
}

void FaildUI::OnRetry() {
    InterstitialChance();
    ChangeScene(sceneName == SceneName::Arcade ? "PlayArcade" : "Distance");
}

void FaildUI::OnExit() {
    InterstitialChance();
    ChangeScene("Main");
}

// The same chance as the leave-game dialog's, from one place.
void FaildUI::InterstitialChance() { SceneGlobal::InterstitialChance(); }

void FaildUI::ChangeScene(const char* sceneToLoad) {
    SceneGlobal::STR_LOADSCENE = sceneToLoad;
    if (SceneGlobal* holder = SceneGlobal::_instance.get()) holder->LoadLoadScene();
    else Log::Error("game", "FaildUI: no SceneGlobal holder is registered; cannot load the loading screen");
}
