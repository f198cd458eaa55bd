#include "game/classic/MenuController.h"

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/classic/ClassicPrefs.h"
#include "game/frontend/SceneGlobal.h"
#include "game/services/SoundSwitches.h"

using namespace eng;

void MenuController::OnEnable() {
    if (enabledBefore_) return;
    enabledBefore_ = true;
    auto& prefs = world().System<ClassicPreferences>();
    const int sound = SoundSwitches::ClassicSound(world());
    // Without notifying: the toggles' listeners are the switches themselves,
    // and showing the stored value must not flip it.
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(sound == 1);
    ApplyClassicSound(world(), sound);
    if (inverseAimToggle)
        inverseAimToggle->SetIsOnWithoutNotify(
            prefs.GetInt(ClassicPrefs::kInverseAim, ClassicPrefs::kInverseAimDefault) == 1);
}

void MenuController::Update() {
    Input& input = world().System<Input>();
    if (input.GetKey(KeyCode::R)) world().LoadScene(world().activeSceneName());
    // The back key steps back one level, as on a phone: out of the settings
    // panel first, then out of the classic modes.
    if (input.GetKeyDown(KeyCode::Escape)) {
        if (panelSettings && panelSettings->activeSelf()) panelSettings->SetActive(false);
        else BackToMain();
    }
}

void MenuController::BackToMain() { SceneGlobal::LoadViaLoading("Main"); }

void MenuController::StartArcadeMode() { world().LoadScene("gameArcade"); }
void MenuController::StartTimeAttackMode() { world().LoadScene("gameTimeAttack"); }
void MenuController::StartDistanceMode() { world().LoadScene("gameDistance"); }

void MenuController::switchSettings() {
    if (panelSettings) panelSettings->SetActive(!panelSettings->activeSelf());
}

void MenuController::switchSound() {
    const int now = SoundSwitches::ClassicSound(world()) == 1 ? 0 : 1;
    // The main menu's sound button follows: one effects switch for the game.
    SoundSwitches::SetEffects(world(), now == 1);
    ApplyClassicSound(world(), now);
}

void MenuController::switchShadow() {
    auto& prefs = world().System<ClassicPreferences>();
    prefs.SetInt(ClassicPrefs::kInverseAim,
                 prefs.GetInt(ClassicPrefs::kInverseAim, ClassicPrefs::kInverseAimDefault) == 1 ? 0 : 1);
}
