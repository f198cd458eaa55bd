/*
 * Fills the end panel from the finished run's shared figures and leads its two buttons out of the
 * scene. ShowEndScore only reads, so the feedback and the records must be up to date before it is
 * called. Both buttons take the same path: the interstitial chance first, then the loading screen
 * with a target scene.
 */
#include "game/playui/FaildUI.h"

#include <string>

#include "game/frontend/SceneGlobal.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/PlayFeedback.h"

using namespace eng;

void FaildUI::Awake() {
    instance = this;
    if (btnRetry) btnRetry->onClick.AddListener([this] { OnRetry(); });
    if (btnExit) btnExit->onClick.AddListener([this] { OnExit(); });
    gameObject()->SetActive(false);
}

void FaildUI::ShowEndScore() {
    const bool arcade = sceneName == SceneName::Arcade;
    const int64_t result = arcade ? GamePlayDatas::lScore : GamePlayDatas::lBestMeter;
    if (lblEndScore) lblEndScore->text = arcade ? std::to_string(result) : Metres(result);
    const PlayFeedback* fb = PlayFeedback::Of(world());
    // Without a PlayFeedback the run counts as no new best, so past the early return below fb is
    // known to be non-null.
    const bool newBest = fb && fb->bNewBest;
    if (objNewBest) objNewBest->SetActive(newBest);
    if (!lblBest) return;
    auto value = [arcade](int64_t v) { return arcade ? std::to_string(v) : Metres(v); };
    if (!newBest) {
        // With no DataManager the run's own result stands in for the best, so the line is never
        // left blank.
        const int64_t best = DataManager::_instance
                                 ? (arcade ? DataManager::_instance->lBestScore : DataManager::_instance->lBestMeter)
                                 : result;
        lblBest->text = "BEST " + value(best);
        return;
    }
    // One basket, two swishes and a streak of 3 in Arcade give "1 basket  ·  2 swishes  ·  best
    // streak 3"; Distance leaves the swishes out.
    std::string figures = std::to_string(fb->nBaskets) + (fb->nBaskets == 1 ? " basket" : " baskets");
    if (arcade) figures += "  ·  " + std::to_string(fb->nSwishes) + (fb->nSwishes == 1 ? " swish" : " swishes");
    figures += "  ·  best streak " + std::to_string(fb->nBestStreak);
    lblBest->text = "previous best " + value(fb->lBestBefore) + "\n" + figures;
}

std::string FaildUI::Metres(int64_t metres) { return std::to_string(metres) + " m"; }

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
    // The target is stored before the load is requested, so it is already in place when the
    // loading screen comes up.
    SceneGlobal::STR_LOADSCENE = sceneToLoad;
    if (SceneGlobal* holder = SceneGlobal::_instance.get()) holder->LoadLoadScene();
    else Log::Error("game", "FaildUI: no SceneGlobal holder is registered; cannot load the loading screen");
}
