// The end-of-game panel of both play scenes: the final result and the Retry
// and Exit buttons, each of which may first show an interstitial advert.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/UI.h"

class FaildUI : public eng::Component {
public:
    enum class SceneName { Arcade = 0, Distance = 1 };

    static inline thread_local eng::Ref<FaildUI> instance;

    // Set in the scene.
    SceneName sceneName = SceneName::Arcade;
    eng::Ref<eng::Button> btnRetry, btnExit;
    eng::Ref<eng::Label> lblEndScore;
    // Under the result: the best line ("BEST 500"), or after a new best its
    // moment (objNewBest shown) with the previous best and the run's figures.
    eng::Ref<eng::GameObject> objNewBest;
    eng::Ref<eng::Label> lblBest;

    void Awake() override;  // attaches the buttons, hides the panel
    void ShowEndScore();
    // "13 m": every distance the player reads carries its unit.
    static std::string Metres(int64_t metres);
    void OnRetry();
    void OnExit();

private:
    void InterstitialChance();
    void ChangeScene(const char* sceneToLoad);
};
