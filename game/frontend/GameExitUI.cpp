/*
 * Hides itself at creation and attaches its two button handlers under a flag, so they are attached
 * once however often the dialog is shown.
 */
#include "game/frontend/GameExitUI.h"

#include "game/frontend/SceneGlobal.h"

using namespace eng;

void GameExitUI::Awake() { gameObject()->SetActive(false); }

void GameExitUI::OnEnable() {
    if (bHandlersAttached_) return;
    bHandlersAttached_ = true;
    CallOnClick(btnYes.get(), this, &GameExitUI::OnYes);
    CallOnClick(btnNo.get(), this, &GameExitUI::OnNo);
}

void GameExitUI::OnYes() {
    SceneGlobal::InterstitialChance();
    SceneGlobal::LoadViaLoading("Main");
}

void GameExitUI::OnNo() { gameObject()->SetActive(false); }
