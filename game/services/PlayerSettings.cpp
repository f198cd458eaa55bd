#include "game/services/PlayerSettings.h"

#include "engine/store/Store.h"
#include "game/audio/AudioSwitches.h"
#include "game/audio/Music.h"
#include "game/frontend/MainUI.h"
#include "game/services/DataManager.h"
#include "game/services/SoundSwitches.h"

using namespace eng;

PlayerSettings::PlayerSettings(World& world) : world_(world) {
    SaveStore& store = world_.System<SaveStoreService>().store();
    bReducedMotion = store.GetBool(GetMemberName(bReducedMotion)).value_or(false);
    bPullBackAim = store.GetBool(GetMemberName(bPullBackAim)).value_or(false);
    bLargerText = store.GetBool(GetMemberName(bLargerText)).value_or(false);
}

bool PlayerSettings::music() const { return DataManager::_instance ? DataManager::_instance->bIsMusic : true; }
bool PlayerSettings::sound() const { return DataManager::_instance ? DataManager::_instance->bIsSound : true; }

void PlayerSettings::SetMusic(bool on) {
    if (DataManager::_instance) DataManager::_instance->bIsMusic = on;
    AudioSwitches::music = on;
    SaveRecordSwitches();
    // The tune of this scene follows at once, fading as it does at the menu.
    for (Music* m : world_.FindObjectsOfType<Music>()) {
        if (on) m->MainUISoundOn();
        else m->MainUISoundOff();
    }
}

void PlayerSettings::SetSound(bool on) {
    // The game's one effects switch: the record, the play state and the
    // classic modes' own sound switch, saved at once.
    SoundSwitches::SetEffects(world_, on);
    if (MainUI::_instance) MainUI::_instance->LoadAudio();
}

void PlayerSettings::SetReducedMotion(bool on) {
    bReducedMotion = on;
    SaveOwn();
}

void PlayerSettings::SetPullBackAim(bool on) {
    bPullBackAim = on;
    SaveOwn();
}

void PlayerSettings::SetLargerText(bool on) {
    bLargerText = on;
    SaveOwn();
}

void PlayerSettings::ResetToDefaults() {
    bReducedMotion = false;
    bPullBackAim = false;
    bLargerText = false;
    SaveOwn();
}

void PlayerSettings::SaveOwn() {
    SaveStore& store = world_.System<SaveStoreService>().store();
    store.SetBool(GetMemberName(bReducedMotion), bReducedMotion);
    store.SetBool(GetMemberName(bPullBackAim), bPullBackAim);
    store.SetBool(GetMemberName(bLargerText), bLargerText);
    const StoreResult r = store.Commit();
    if (!r) Log::Warning("save", "settings not saved: " + r.message);
}

// Only the two switches: the rest of the record keeps its own moments
// (a new best reaches the store at the next focus loss, pause or quit).
void PlayerSettings::SaveRecordSwitches() {
    DataManager* data = DataManager::_instance.get();
    if (!data) return;
    SaveStore& store = world_.System<SaveStoreService>().store();
    store.SetBool(GetMemberName(bIsMusic), data->bIsMusic);
    store.SetBool(GetMemberName(bIsSound), data->bIsSound);
    const StoreResult r = store.Commit();
    if (!r) Log::Warning("save", "settings not saved: " + r.message);
}
