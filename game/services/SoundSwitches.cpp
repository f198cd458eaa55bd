#include "game/services/SoundSwitches.h"

#include "engine/store/Store.h"
#include "game/audio/AudioSwitches.h"
#include "game/classic/ClassicPrefs.h"
#include "game/services/DataManager.h"

using namespace eng;

namespace SoundSwitches {
namespace {

int ClassicValue(bool on) { return on ? 1 : 0; }

}  // namespace

DataManager* Record() {
    DataManager* data = DataManager::_instance.get();
    if (data) data->InitAllData();  // a no-op once loaded in this run
    return data;
}

void SetEffects(World& world, bool on) {
    if (DataManager* data = Record()) {
        data->bIsSound = on;
        // At once rather than at the next pause or quit: the preference below
        // is saved at once too, and the two must not tell different stories
        // after the program is killed. A memory-only store has said so once.
        if (data->store().persistent()) data->SaveAllData();
    }
    AudioSwitches::effects = on;
    auto& prefs = world.System<ClassicPreferences>();
    if (prefs.GetInt(ClassicPrefs::kSound, -1) != ClassicValue(on))
        prefs.SetInt(ClassicPrefs::kSound, ClassicValue(on));
}

int ClassicSound(World& world) {
    auto& prefs = world.System<ClassicPreferences>();
    if (DataManager* data = Record()) {
        const int value = ClassicValue(data->bIsSound);
        if (prefs.GetInt(ClassicPrefs::kSound, -1) != value) prefs.SetInt(ClassicPrefs::kSound, value);
        return value;
    }
    return prefs.GetInt(ClassicPrefs::kSound, ClassicPrefs::kSoundDefault);
}

}  // namespace SoundSwitches
