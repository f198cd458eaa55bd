/*
 * Keeps the off mark in step with the player's music switch by polling it.
 */
#include "game/frontend/MusicSwitch.h"

#include "game/services/PlayerSettings.h"

using namespace eng;

void MusicSwitch::OnEnable() {
    if (!bHandlerAttached_ && btnMusic) {
        bHandlerAttached_ = true;
        CallOnClick(btnMusic.get(), this, &MusicSwitch::OnClick);
    }
    Update();
}

void MusicSwitch::Update() {
    const bool on = world().System<PlayerSettings>().music();
    // The mark is wrong exactly when its active state equals the switch.
    if (objOff && objOff->activeSelf() == on) objOff->SetActive(!on);
}

void MusicSwitch::OnClick() {
    PlayerSettings& s = world().System<PlayerSettings>();
    s.SetMusic(!s.music());
    Update();
}
