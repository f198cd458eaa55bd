#include "game/frontend/PlayUI.h"

using namespace eng;

void GameExitOpener::OnEnable() {
    if (bHandlersAttached_) return;
    bHandlersAttached_ = true;
    Ref<GameExitOpener> self(this);
    if (btnGameExitUI)
        btnGameExitUI->onClick.AddListener([self] {
            if (self) self->OnOpenGameExitUI();
        });
}

void GameExitOpener::OnOpenGameExitUI() {
    if (GameObject* dialog = objGameExitUI.get()) dialog->SetActive(true);
}
