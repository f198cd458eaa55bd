// The play panels of both modes: an exit button that opens the scene's
// leave-game dialog. The Arcade panel is PlayUI, the Distance panel
// DistancePlayUI; they behave the same, so the behaviour lives in one base.
#pragma once

#include "engine/ui/UI.h"

class GameExitOpener : public eng::Component {
public:
    // Set in the scene.
    eng::Ref<eng::Button> btnGameExitUI;      // the panel's exit button
    eng::Ref<eng::GameObject> objGameExitUI;  // the leave-game dialog of the same scene

    // First enable: attaches OnOpenGameExitUI to btnGameExitUI once. The back
    // key does nothing in play: a run is left through this button's dialog
    // or the end panel.
    void OnEnable() override;

    // Shows objGameExitUI (showing a visible dialog changes nothing).
    void OnOpenGameExitUI();

private:
    bool bHandlersAttached_ = false;
};

class PlayUI : public GameExitOpener {
public:
    static inline thread_local eng::Ref<PlayUI> _instance;
    void Awake() override { _instance = this; }
};

class DistancePlayUI : public GameExitOpener {
public:
    static inline thread_local eng::Ref<DistancePlayUI> _instance;
    void Awake() override { _instance = this; }
};
