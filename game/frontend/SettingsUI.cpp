/*
 * Shows the player's settings as text rows and flips one per tap. Each handler writes the opposite
 * of the current value, then goes through Changed, which tells the scene and redraws all the rows.
 * No setting is kept here, so the labels are read afresh from PlayerSettings or the scene's aim
 * hooks.
 */
#include "game/frontend/SettingsUI.h"

#include "game/services/PlayerSettings.h"

using namespace eng;

namespace {
std::string OnOff(const char* what, bool on) { return std::string(what) + (on ? ": ON" : ": OFF"); }
}  // namespace

void SettingsUI::Awake() {
    gameObject()->SetActive(false);
    // The listeners hold a Ref and test it at the click, so one that outlives the panel calls
    // nothing.
    Ref<SettingsUI> self(this);
    auto on = [self](void (SettingsUI::*f)()) {
        return [self, f] {
            if (self) (self.get()->*f)();
        };
    };
    if (btnMusic) btnMusic->onClick.AddListener(on(&SettingsUI::OnMusic));
    if (btnSound) btnSound->onClick.AddListener(on(&SettingsUI::OnSound));
    if (btnMotion) btnMotion->onClick.AddListener(on(&SettingsUI::OnMotion));
    if (btnText) btnText->onClick.AddListener(on(&SettingsUI::OnText));
    if (btnAim) btnAim->onClick.AddListener(on(&SettingsUI::OnAim));
    if (btnClose) btnClose->onClick.AddListener(on(&SettingsUI::OnClose));
}

// Values may have been flipped elsewhere while the panel was closed, so opening it reads them
// again.
void SettingsUI::OnEnable() { Refresh(); }

void SettingsUI::Refresh() {
    const PlayerSettings& s = world().System<PlayerSettings>();
    if (lblMusic) lblMusic->text = OnOff("MUSIC", s.music());
    if (lblSound) lblSound->text = OnOff("EFFECTS", s.sound());
    if (lblMotion) lblMotion->text = OnOff("REDUCED MOTION", s.bReducedMotion);
    if (lblText) lblText->text = OnOff("LARGER TEXT", s.bLargerText);
    if (lblAim) lblAim->text = PullBack() ? "AIM: PULL BACK" : "AIM: DRAG TOWARD";
}

void SettingsUI::Changed() {
    // The scene's callback runs before the redraw, so the labels show whatever it has applied.
    if (onChanged) onChanged();
    Refresh();
}

bool SettingsUI::PullBack() { return pullBackShown ? pullBackShown() : world().System<PlayerSettings>().bPullBackAim; }

void SettingsUI::OnMusic() {
    PlayerSettings& s = world().System<PlayerSettings>();
    s.SetMusic(!s.music());
    Changed();
}

void SettingsUI::OnSound() {
    PlayerSettings& s = world().System<PlayerSettings>();
    s.SetSound(!s.sound());
    Changed();
}

void SettingsUI::OnMotion() {
    PlayerSettings& s = world().System<PlayerSettings>();
    s.SetReducedMotion(!s.bReducedMotion);
    Changed();
}

void SettingsUI::OnText() {
    PlayerSettings& s = world().System<PlayerSettings>();
    s.SetLargerText(!s.bLargerText);
    Changed();
}

void SettingsUI::OnAim() {
    // Set both aim hooks or neither: with only pullBackShown, the row would show the scene's
    // preference while the tap wrote the player's.
    if (setPullBack) setPullBack(!PullBack());
    else world().System<PlayerSettings>().SetPullBackAim(!PullBack());
    Changed();
}

void SettingsUI::OnClose() { gameObject()->SetActive(false); }
