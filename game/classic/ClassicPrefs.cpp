#include "game/classic/ClassicPrefs.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"

#include "engine/store/Store.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;

namespace {

void SaveNow(World& world, PreferenceStore& prefs) {
    const StoreResult r = prefs.Save();
    // A memory-only store (tests, an unwritable data directory) keeps the
    // values in memory and says so once when it opens; stay quiet then.
    if (!r && world.System<SaveStoreService>().store().persistent())
        Log::Warning("save", "classic preferences not saved: " + r.message);
}

}  // namespace

ClassicPreferences::ClassicPreferences(World& world)
    : world_(world), store_(std::make_unique<PreferenceStore>(world.System<SaveStoreService>().store())) {}

ClassicPreferences::~ClassicPreferences() = default;

int ClassicPreferences::GetInt(std::string_view key, int defaultValue) const {
    return static_cast<int>(store_->GetInt(key, defaultValue));
}

void ClassicPreferences::SetInt(std::string_view key, int value) {
    store_->SetInt(key, value);
    SaveNow(world_, *store_);
}

bool ClassicPreferences::HasKey(std::string_view key) const { return store_->HasKey(key); }

void ClassicPreferences::DeleteAll() {
    for (const char* key : ClassicPrefs::kAllKeys) store_->DeleteKey(key);
    SaveNow(world_, *store_);
}

void ApplyClassicSound(World& world, int sound) {
    AudioListener::SetVolume(world, std::clamp(static_cast<float>(sound), 0.0f, 1.0f));
    GamePlayDatas::b_Sound = sound > 0;
    // Music needs both: the classic switch silences everything through the
    // master volume, and the record's music switch is the player's word on
    // music in every scene.
    const DataManager* record = DataManager::_instance.get();
    GamePlayDatas::b_Music = sound > 0 && (!record || record->bIsMusic);
}
