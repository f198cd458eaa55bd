#include "game/services/DataManager.h"

#include <utility>

#include "engine/replay/Replay.h"
#include "engine/store/Store.h"
#include "game/audio/AudioSwitches.h"

using namespace eng;

// ---------------------------------------------------------------- DataManager
SaveStore& DataManager::store() const { return world().System<SaveStoreService>().store(); }

void DataManager::Awake() {
    if (_instance && _instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void DataManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && _instance.get() == this) SaveAllData();
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused && _instance.get() == this) SaveAllData();
}

void DataManager::OnApplicationQuit() {
    if (_instance.get() == this) SaveAllData();
}

void DataManager::InitAllData() {
    if (!bIsFirstInGame) return;
    bPostMeter = false;
    bFirstGame = true;
    bIsSound = true;
    bIsMusic = true;
    bPostScore = false;
    lBestScore = 0;
    lBestMeter = 0;
    LoadAllData();
    bIsFirstInGame = false;
}

void DataManager::LoadAllData() {
    CheckKey(GetMemberName(bFirstGame), bFirstGame, bFirstGame);
    CheckKey(GetMemberName(bIsSound), bIsSound, bIsSound);
    CheckKey(GetMemberName(bIsMusic), bIsMusic, bIsMusic);
    CheckKey(GetMemberName(bPostScore), bPostScore, bPostScore);
    CheckKey(GetMemberName(bPostMeter), bPostMeter, bPostMeter);
    CheckKey(GetMemberName(lBestScore), lBestScore, lBestScore);
    CheckKey(GetMemberName(lBestMeter), lBestMeter, lBestMeter);
    // The defaults written for missing keys reach the disk with the load.
    if (store().hasPendingChanges()) store().Commit();
}

bool DataManager::SaveAllData(Bests bests) {
    if (bDeferSaves) {
        bSaveDue_ = true;
        if (bests == Bests::Replace) bReplaceBestsDue_ = true;
        return true;
    }
    SaveData(GetMemberName(bFirstGame), bFirstGame);
    SaveData(GetMemberName(bIsSound), bIsSound);
    SaveData(GetMemberName(bIsMusic), bIsMusic);
    SaveData(GetMemberName(bPostScore), bPostScore);
    SaveData(GetMemberName(bPostMeter), bPostMeter);
    // Bests only grow: written as the larger of ours and the file's, so a
    // best saved by another writer meanwhile is kept, and read back.
    if (bests == Bests::Merge) {
        store().SetInt64Max(GetMemberName(lBestScore), lBestScore);
        store().SetInt64Max(GetMemberName(lBestMeter), lBestMeter);
    } else {
        SaveData(GetMemberName(lBestScore), lBestScore);
        SaveData(GetMemberName(lBestMeter), lBestMeter);
    }
    // One commit: a save is all seven values or none of them.
    const StoreResult r = store().Commit();
    lBestScore = store().GetInt64(GetMemberName(lBestScore)).value_or(lBestScore);
    lBestMeter = store().GetInt64(GetMemberName(lBestMeter)).value_or(lBestMeter);
    // A memory-only store said so once when it opened; stay quiet then.
    if (!r && store().persistent()) Log::Warning("save", "player record not saved: " + r.message);
    return r.ok;
}

// A key holding a value of another type reads as missing: the default is
// written over it, so a damaged value never crashes the game or wipes the rest.
bool DataManager::PostBest(Board board, int64_t count) {
    int64_t& best = board == Board::Score ? lBestScore : lBestMeter;
    if (count < best) return false;
    const bool raised = count > best;
    (board == Board::Score ? bPostScore : bPostMeter) = true;
    best = count;
    return raised;
}

void DataManager::CheckKey(const std::string& strKey, bool inDefauleValue, bool& outValue) {
    if (!store().GetBool(strKey)) store().SetBool(strKey, inDefauleValue);
    outValue = LoadBool(strKey);
}

void DataManager::CheckKey(const std::string& strKey, int64_t inDefauleValue, int64_t& outValue) {
    if (!store().GetInt64(strKey)) store().SetInt64(strKey, inDefauleValue);
    outValue = LoadInt64(strKey);
}

void DataManager::SaveData(const std::string& strKey, bool inValue) { store().SetBool(strKey, inValue); }
void DataManager::SaveData(const std::string& strKey, int64_t inValue) { store().SetInt64(strKey, inValue); }
bool DataManager::LoadBool(const std::string& strKey) { return store().GetBool(strKey).value_or(false); }
int64_t DataManager::LoadInt64(const std::string& strKey) { return store().GetInt64(strKey).value_or(0); }

bool DataManager::FlushSave() {
    if (!bSaveDue_) return true;
    bSaveDue_ = false;
    const bool deferred = bDeferSaves;
    bDeferSaves = false;
    const Bests bests = std::exchange(bReplaceBestsDue_, false) ? Bests::Replace : Bests::Merge;
    const bool ok = SaveAllData(bests);
    bDeferSaves = deferred;
    return ok;
}

std::vector<uint8_t> DataManager::BestRunReplay(bool bMeter) const {
    const std::optional<std::string> text = store().GetString(bMeter ? kBestMeterReplayKey : kBestScoreReplayKey);
    if (!text || text->empty()) return {};
    return ReplayFromText(*text).value_or(std::vector<uint8_t>{});
}

void DataManager::ApplyMusicSwitch() {
    if (_instance) AudioSwitches::music = _instance->bIsMusic;
}
