// The main menu panel: best score and best distance, the sound switch, the
// leaderboard button, the two mode buttons, the way into the classic modes
// with their bests, and the quit dialog on the back key.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/UI.h"

class MainUI : public eng::Component {
public:
    static inline thread_local eng::Ref<MainUI> _instance;

    // Set in the scene.
    eng::Ref<eng::Button> btnArcade, btnDistance, btnAudio, btnGoogle;
    // The classic modes' menu.
    eng::Ref<eng::Button> btnClassic;
    // The sound button's two icons; exactly one is shown.
    eng::Ref<eng::GameObject> sprAudioOn, sprAudioOff;
    // The quit dialog object of this scene.
    eng::Ref<eng::GameObject> ExitUI;
    // The best lines: containers, shown only for values of at least 1, and their labels.
    eng::Ref<eng::GameObject> objBestScore, objBestMeters;
    eng::Ref<eng::Label> txtBestScore, txtBestMeters;
    // The classic bests under btnClassic, shown once any of them is set.
    eng::Ref<eng::GameObject> objBestClassic;
    eng::Ref<eng::Label> txtBestClassic;

    void Awake() override;     // publishes _instance
    void OnEnable() override;  // first enable: attaches the five button handlers once
    void Update() override;    // back key held: shows the quit dialog

    void InitAll();    // LoadAudio, then LoadBest
    void LoadAudio();  // icons from DataManager's bIsSound
    void LoadBest();   // "Best 123" and "Best 45m", or hidden; the classic bests likewise

    // The classic bests, one line each for those of at least 1, in mode order
    // ("Arcade 120", "Time Attack 45", "Distance 7m"); empty when none is set.
    static std::string ClassicBestsText(int64_t arcade, int64_t timeAttack, int64_t distance);

    void OnStartArcade();  // to "PlayArcade" through the loading screen
    void OnDistance();     // to "Distance" through the loading screen
    void OnClassic();      // to the classic menu "Menu" through the loading screen
    void OnAudio();        // flips bIsSound and GamePlayDatas::b_Sound together
    // Opens the leaderboard screen through GoogleManager; for a player who is
    // not signed in a tap does nothing, silently.
    void OnGoogle();

private:
    void ShowAudioIcons(bool bSoundOn);
    bool bHandlersAttached_ = false;
};
