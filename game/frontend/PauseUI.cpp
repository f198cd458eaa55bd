/*
 * Pauses by setting the world's time scale to 0 and swapping the play panel for the pause panel;
 * Resume undoes both. The buttons, the back key and a focus loss all end in the same few methods,
 * and bIsPaused keeps Pause and Resume paired.
 */
#include "game/frontend/PauseUI.h"

#include "engine/input/Input.h"

using namespace eng;

namespace {
// An unset reference counts as hidden, so Back skips a panel the scene lacks.
bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
}  // namespace

void PauseUI::Awake() {
    if (objPausePanel) objPausePanel->SetActive(false);
    Ref<PauseUI> self(this);
    auto on = [self](void (PauseUI::*f)()) {
        return [self, f] {
            if (self) (self.get()->*f)();
        };
    };
    if (btnResume) btnResume->onClick.AddListener(on(&PauseUI::Resume));
    if (btnSettings) btnSettings->onClick.AddListener(on(&PauseUI::OnSettings));
    if (btnLeave) btnLeave->onClick.AddListener(on(&PauseUI::OnLeave));
}

void PauseUI::Update() {
    Input& input = world().System<Input>();
    if (input.GetKeyDown(KeyCode::Escape)) Back();
    // Runs after the key: if both come in one frame and Back has just resumed, the game is paused
    // again.
    if (input.focusLost()) Pause();
}

void PauseUI::Back() {
    // What lies on top closes first.
    if (Shown(objSettingsUI)) {
        objSettingsUI->SetActive(false);
    } else if (Shown(objGameExitUI)) {
        objGameExitUI->SetActive(false);
    } else if (bIsPaused) {
        Resume();
    } else {
        Pause();
    }
}

void PauseUI::Pause() {
    // A second Pause would save the scale 0 as the one to restore, and Resume would leave the game
    // stopped.
    if (bIsPaused || Shown(objEndPanel)) return;
    bIsPaused = true;
    fTimeScaleBefore_ = world().time().timeScale;
    world().time().timeScale = 0;
    if (objPausePanel) objPausePanel->SetActive(true);
    if (objPlayPanel) objPlayPanel->SetActive(false);
}

void PauseUI::Resume() {
    if (!bIsPaused) return;
    bIsPaused = false;
    if (objSettingsUI) objSettingsUI->SetActive(false);
    if (objGameExitUI) objGameExitUI->SetActive(false);
    if (objPausePanel) objPausePanel->SetActive(false);
    if (objPlayPanel) objPlayPanel->SetActive(true);
    world().time().timeScale = fTimeScaleBefore_;
}

void PauseUI::OnLeave() {
    if (objGameExitUI) objGameExitUI->SetActive(true);
}

void PauseUI::OnSettings() {
    if (objSettingsUI) objSettingsUI->SetActive(true);
}
