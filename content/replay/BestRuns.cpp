/*
 * Compares the player record's two bests with their values a frame earlier and writes or blanks
 * the matching replay when one changes or its run ends. AfterFrame has to run after the recorder's
 * own AfterFrame, or the staged replay lacks the frame that raised the best. ProveScore works
 * apart from this state, re-simulating a replay's bytes to check a score.
 */
#include "content/replay/BestRuns.h"

#include "content/arcade/ArcadeTuning.h"
#include "content/distance/DistanceTuning.h"
#include "content/replay/ReplayRun.h"
#include "engine/store/Store.h"
#include "game/services/DataManager.h"
#include "game/services/GoogleManager.h"

using namespace eng;

namespace content {

void BestRunKeeper::AfterFrame(World& world, const SessionRecorder& recorder) {
    DataManager* record = DataManager::_instance.get();
    if (!record || record->bIsFirstInGame) return;  // not loaded yet
    // The first loaded frame only takes the bests as a baseline; otherwise, with last at -1, a
    // stored best of 0 or more would count as a rise.
    if (!init_) {
        init_ = true;
        record->bDeferSaves = true;
        arcade_ = {arcade::kSceneName, &DataManager::kBestScoreReplayKey, record->lBestScore};
        distance_ = {distance::kSceneName, &DataManager::kBestMeterReplayKey, record->lBestMeter};
        lastScene_ = world.activeSceneName();
        return;
    }
    const std::string& scene = world.activeSceneName();
    for (Mode* m : {&arcade_, &distance_}) {
        const int64_t best = m == &arcade_ ? record->lBestScore : record->lBestMeter;
        if (best < m->last) {
            m->open = false;
            Stage(world, recorder, *m, true);
        } else if (best > m->last && scene == m->scene) {
            m->open = true;
            // Any change of scene closes the run. With last at 40, a best of 42 opens it and
            // stages; leaving then stages again, adding the frames played since.
            Stage(world, recorder, *m, false);
        } else if (m->open && scene != lastScene_) {
            m->open = false;
            Stage(world, recorder, *m, false);
        }
        // Updated even when nothing was staged, so each change is handled once.
        m->last = best;
    }
    lastScene_ = scene;
    record->FlushSave();
}

void BestRunKeeper::BeforeQuit(World& world, const SessionRecorder& recorder) {
    for (Mode* m : {&arcade_, &distance_}) {
        if (!m->open) continue;
        m->open = false;
        Stage(world, recorder, *m, false);
    }
}

void BestRunKeeper::AfterQuit() {
    if (DataManager* record = DataManager::_instance.get()) record->FlushSave();
}

void BestRunKeeper::Stage(World& world, const SessionRecorder& recorder, const Mode& mode, bool clear) {
    SaveStore& store = world.System<SaveStoreService>().store();
    if (clear || recorder.stopped()) {
        // A replay that no longer shows the best (or a session past the
        // recorder's hour) is not kept beside it.
        if (store.HasKey(*mode.key)) store.SetString(*mode.key, "");
        return;
    }
    store.SetString(*mode.key, ReplayToText(recorder.Replay(world)));
}

std::string ProveScore(const std::string& leaderboardId, int64_t score, const std::vector<uint8_t>& replay) {
    // Any other board id is checked as Arcade.
    const char* claimName = leaderboardId == GoogleManager::leaderboard_distance_rank ? claim::kDistanceMetres
                                                                                      : claim::kArcadeScore;
    if (replay.empty()) return "no replay";
    const VerifyResult r = VerifyReplay(replay);
    // The simulated claim is compared only after a full match.
    if (r.status != VerifyStatus::Match) return "replay: " + r.Reason();
    if (r.Simulated(claimName) != score)
        return std::string("the replay reaches ") + std::to_string(r.Simulated(claimName)) + " " + claimName;
    return {};
}

}  // namespace content
