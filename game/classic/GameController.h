// One per classic play scene ("gameArcade", "gameTimeAttack",
// "gameDistance"): the run's state machine (start-up, in game, paused,
// complete), pause, restart, back to the menu, the keyboard shortcuts and
// the max-height read-out of the special camera.
//
// The classic game runs at one and a half times real speed: the time scale
// is 1.5 while playing (0 while paused).
//
// The mode controller sits on the same object (or below it): GameController
// broadcasts "ShowStartPanel" at creation and "HideStartPanel" in StartPlay
// to its object and everything below it, which reaches every component that
// registered a method of that name with RegisterInvoke.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class Label;
}
class Shooter;

class GameController : public eng::Component {
public:
    enum class State { InGame = 0, Paused = 1, Complete = 2, StartUp = 3 };

    static inline thread_local eng::Ref<GameController> data;  // the live controller of the current play scene

    // ---- set in the scene
    eng::Ref<eng::GameObject> completePanel;
    eng::Ref<eng::GameObject> pausePanel;
    eng::Ref<eng::GameObject> settingsPanel;  // opened over the pause; the back key closes it first
    eng::Ref<eng::Label> maxHeightTxt;        // its parent object is the read-out's container

    // ---- state
    eng::Ref<Shooter> shooter;  // found at creation on the object "Shooter"
    bool isPlaying = false;     // the run accepts input and spawns balls
    State gameState = State::StartUp;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void StartPlay();
    void Complete();
    void togglePause();
    void Restart();
    void loadMenu();
    void switchAim();  // this run only; the settings' aim row below is the stored one
    void openSettings();
    // The "inverseAim" preference and the waiting shooter together, so the
    // settings' aim row says what the next throw does.
    bool inverseAim() const;
    void SetInverseAim(bool on);
    // The settings changed under the pause: the classic sound (the master
    // volume) follows the effects and music switches at once.
    void ApplySettings();
    void switchMaxHeightUI();
    void ClearPreferences();

    static constexpr float kPlayTimeScale = 1.5f;

private:
    bool enabledBefore_ = false;
};
