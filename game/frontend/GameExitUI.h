// The leave-game dialog of both play scenes: Yes goes back to "Main" through
// the loading screen (with the interstitial chance first), No hides it. The
// game keeps running behind it.
#pragma once

#include "engine/ui/UI.h"

class GameExitUI : public eng::Component {
public:
    // Set in the scene. Create the dialog object active: it hides itself in
    // Awake (an object created inactive would run Awake at its first show and
    // hide itself again).
    eng::Ref<eng::Button> btnYes, btnNo;

    void Awake() override;     // hides the dialog
    void OnEnable() override;  // first show: attaches OnYes / OnNo once

    void OnYes();
    void OnNo();

private:
    bool bHandlersAttached_ = false;
};
