// The quit dialog of the main menu: Yes ends the application (the record is
// saved on the quit that follows), No hides the dialog.
#pragma once

#include "engine/ui/UI.h"

class ExitUI : public eng::Component {
public:
    // Set in the scene. Create the dialog object active: it hides itself in Awake.
    eng::Ref<eng::Button> btnYes, btnNo;

    void Awake() override;     // hides the dialog
    void OnEnable() override;  // first show: attaches OnQuitYes / OnQuitNo once

    void OnQuitYes();
    void OnQuitNo();

private:
    bool bHandlersAttached_ = false;
};
