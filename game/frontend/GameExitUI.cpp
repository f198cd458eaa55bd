#include "game/frontend/GameExitUI.h"

#include "game/frontend/SceneGlobal.h"

using namespace eng;

void GameExitUI::Awake() { gameObject()->SetActive(false); }

void GameExitUI::OnEnable() {
    if (bHandlersAttached_) return;
    bHandlersAttached_ = true;
    Ref<GameExitUI> self(this);
    if (btnYes)
        btnYes->onClick.AddListener([self] {
            if (self) self->OnYes();
        });
    if (btnNo)
        btnNo->onClick.AddListener([self] {
            if (self) self->OnNo();
        });
}

void GameExitUI::OnYes() {
    SceneGlobal::InterstitialChance();
    SceneGlobal::LoadViaLoading("Main");
}

void GameExitUI::OnNo() { gameObject()->SetActive(false); }
