// The menu's Reset: asks first ("Erase your bests and settings?", No is the
// default), and only Yes restores the player record's defaults (bests gone,
// the switches on, the first-game hint back), writes "ResetallData" to the
// debug log and saves the record at once, so that a crash right after
// cannot bring the old bests back.
#pragma once

#include "engine/ui/UI.h"

class ResetAllData : public eng::Component {
public:
    // Set in the scene: the confirmation dialog (hidden at creation) and its buttons.
    eng::Ref<eng::GameObject> objConfirm;
    eng::Ref<eng::Button> btnYes, btnNo;

    void Awake() override;

    void OnClick();  // shows the confirmation
    void OnYes();    // restores the defaults, logs "ResetallData", saves
    void OnNo();     // hides the confirmation; nothing changes
};
