// The main menu panel: best score and best distance, the sound switch, the
// leaderboard button, the two mode buttons, and the quit dialog on the back key.
#pragma once

#include "engine/ui/UI.h"

class MainUI : public eng::Component {
public:
    static inline eng::Ref<MainUI> _instance;

    // Set in the scene.
    eng::Ref<eng::Button> btnArcade, btnDistance, btnAudio, btnGoogle;
    // The sound button's two icons; exactly one is shown.
    eng::Ref<eng::GameObject> sprAudioOn, sprAudioOff;
    // The quit dialog object of this scene.
    eng::Ref<eng::GameObject> ExitUI;
    // The best lines: containers, shown only for values of at least 1, and their labels.
    eng::Ref<eng::GameObject> objBestScore, objBestMeters;
    eng::Ref<eng::Label> txtBestScore, txtBestMeters;

    void Awake() override;     // publishes _instance
    void OnEnable() override;  // first enable: attaches the four button handlers once
    void Update() override;    // back key held: shows the quit dialog

    void InitAll();    // LoadAudio, then LoadBest
    void LoadAudio();  // icons from DataManager's bIsSound
    void LoadBest();   // "Best 123" and "Best 45m", or hidden

    void OnStartArcade();  // to "PlayArcade" through the loading screen
    void OnDistance();     // to "Distance" through the loading screen
    void OnAudio();        // flips bIsSound and GamePlayDatas::b_Sound together
    // Opens the leaderboard screen through GoogleManager; for a player who is
    // not signed in a tap does nothing, silently.
    void OnGoogle();

private:
    void ShowAudioIcons(bool bSoundOn);
    bool bHandlersAttached_ = false;
};
