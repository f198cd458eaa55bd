// The pause of the play scenes ("PlayArcade", "Distance"): the back key
// (Escape) or a loss of window focus (read from the input, so a recorded
// session replays it; a full-screen advert takes no window focus and opens
// no pause) opens a panel over the dimmed court,
// with Resume, Settings and Leave (the scene's leave-game dialog, which
// keeps its own behaviour); the back key again goes back (closes the
// dialog or settings over the panel first, then resumes).
//
// Under the panel the game is stopped through the time scale: no physics
// step, no timers by name, no scaled tweens; the throwers take no pointer
// input while the time scale is 0. Resume restores the scale the game had.
// The alternative, the app's suspended frames (as for a full-screen
// advert), was rejected: those run no Update at all, so the panel could not
// hear the back key that closes it. Leaving goes through "Loading", which
// sets the time scale back to 1.
#pragma once

#include "engine/ui/UI.h"

class PauseUI : public eng::Component {
public:
    // Set in the scene. The component sits on an object that stays active
    // (it listens for the key); the panel is its own object.
    eng::Ref<eng::GameObject> objPausePanel;  // hidden at creation
    eng::Ref<eng::Button> btnResume, btnSettings, btnLeave;
    eng::Ref<eng::GameObject> objGameExitUI;  // the leave-game dialog
    eng::Ref<eng::GameObject> objSettingsUI;  // the settings panel (may be unset)
    eng::Ref<eng::GameObject> objEndPanel;    // the end panel: no pause once it shows
    eng::Ref<eng::GameObject> objPlayPanel;   // the exit button's panel, hidden under the pause (Leave stands for it)

    bool bIsPaused = false;

    void Awake() override;
    void Update() override;  // the back key, the window's focus loss

    void Pause();
    void Resume();
    void OnLeave();
    void OnSettings();

private:
    void Back();
    float fTimeScaleBefore_ = 1;
};
