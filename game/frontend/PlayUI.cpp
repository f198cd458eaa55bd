/*
 * Attaches the exit button's handler once, however often the panel is enabled, to show the
 * leave-game dialog.
 */
#include "game/frontend/PlayUI.h"

using namespace eng;

void GameExitOpener::OnEnable() {
    if (bHandlersAttached_) return;
    bHandlersAttached_ = true;
    CallOnClick(btnGameExitUI.get(), this, &GameExitOpener::OnOpenGameExitUI);
}

void GameExitOpener::OnOpenGameExitUI() {
    if (GameObject* dialog = objGameExitUI.get()) dialog->SetActive(true);
}
