// The player record: the seven values that outlive the application, loaded
// once per run from the save store and written back whole when the
// application loses focus, is paused or quits, when a run ends and when a
// best is raised (so a best once shown survives a crash).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {
class SaveStore;
}

class DataManager : public eng::Component {
public:
    static inline thread_local eng::Ref<DataManager> _instance;

    // Stored values, in declared order; the key of each is its field name.
    bool bFirstGame = true;
    bool bIsSound = true;
    bool bIsMusic = true;
    bool bPostScore = false;
    bool bPostMeter = false;
    int64_t lBestScore = 0;
    int64_t lBestMeter = 0;
    // Not stored: the record has not been loaded yet in this application run.
    bool bIsFirstInGame = true;

    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void InitAllData();
    void LoadAllData();
    // Writes the seven values in one store commit; false when the store refused it.
    // Bests are merged (the larger of ours and the file's) unless a reset
    // lowers them on purpose.
    enum class Bests { Merge, Replace };
    bool SaveAllData(Bests bests = Bests::Merge);

    // A run's count that reached its board's best, equal counts included (a
    // tie is posted again): the best takes it and is marked for posting.
    // True when the best rose; saving is the caller's.
    enum class Board { Score, Meter };
    bool PostBest(Board board, int64_t count);

    // One value of the store: writes the default first when the key is missing.
    void CheckKey(const std::string& strKey, bool inDefauleValue, bool& outValue);
    void CheckKey(const std::string& strKey, int64_t inDefauleValue, int64_t& outValue);
    void SaveData(const std::string& strKey, bool inValue);
    void SaveData(const std::string& strKey, int64_t inValue);
    bool LoadBool(const std::string& strKey);
    int64_t LoadInt64(const std::string& strKey);

    // Our own addition: the music switch of the record drives the play state's
    // music flag (nothing else sets it). Called by each scene's set-up.
    static void ApplyMusicSwitch();

    // The store this record reads and writes (the world's save-store service).
    eng::SaveStore& store() const;

    // Our own addition: the replay of the run that set each best, kept in the
    // store beside it (written in the same commit); empty when there is none.
    static inline const std::string kBestScoreReplayKey = "replayBestScore";
    static inline const std::string kBestMeterReplayKey = "replayBestMeter";
    std::vector<uint8_t> BestRunReplay(bool bMeter) const;
    // While set, SaveAllData only notes that a save is due, and whoever set
    // it (the app's best-run keeper) calls FlushSave at the end of the frame
    // with the best run's replay staged, so both reach the disk in one
    // commit (a best is raised in the middle of a frame, its replay is
    // complete only at its end).
    bool bDeferSaves = false;
    // Saves now if a save is due; false when the store refused it.
    bool FlushSave();

private:
    bool bSaveDue_ = false;
    bool bReplaceBestsDue_ = false;  // a deferred save was a reset's
};

// The field's own name as the key, so that a field and its key never differ.
#define GetMemberName(field) std::string(#field)
