#include "game/frontend/ExitUI.h"

using namespace eng;

void ExitUI::Awake() { gameObject()->SetActive(false); }

void ExitUI::OnEnable() {
    if (bHandlersAttached_) return;
    bHandlersAttached_ = true;
    CallOnClick(btnYes.get(), this, &ExitUI::OnQuitYes);
    CallOnClick(btnNo.get(), this, &ExitUI::OnQuitNo);
}

// The app ends the loop after this frame and sends OnApplicationQuit, on
// which the player record saves itself.
void ExitUI::OnQuitYes() { world().RequestQuit(); }

void ExitUI::OnQuitNo() { gameObject()->SetActive(false); }
