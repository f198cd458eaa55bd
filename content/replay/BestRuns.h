// The best run of each mode, kept with its best, and the proof the game
// services ask of a posted score.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/replay/GameSession.h"
#include "engine/scene/Scene.h"

namespace content {

// Follows the player record after each frame of a played session and stages
// the session's replay in the save store beside a best that rose: when it
// rises, and again when the run that raised it ends (its scene is left, or
// the game quits), so the kept replay shows that run to its end. The
// record's saves wait for the end of the frame (DataManager::bDeferSaves):
// the keeper stages the replay, then saves, so the replay is written in the
// same transaction as the best. A best that falls (the record reset) takes
// its replay with it.
class BestRunKeeper {
public:
    void AfterFrame(eng::World& world, const SessionRecorder& recorder);
    // Before the record's last save (the quit message).
    void BeforeQuit(eng::World& world, const SessionRecorder& recorder);
    // After it: the deferred save is made.
    void AfterQuit();

private:
    struct Mode {
        const char* scene;
        const std::string* key;
        int64_t last = -1;
        bool open = false;  // the run that raised the best is still being played
    };
    void Stage(eng::World& world, const SessionRecorder& recorder, const Mode& mode, bool clear);
    Mode arcade_, distance_;
    std::string lastScene_;
    bool init_ = false;
};

// What the local game services use to prove a posted Arcade score or
// Distance metres: empty when the replay re-simulates to a match that
// reached exactly this score on this board, else why not.
std::string ProveScore(const std::string& leaderboardId, int64_t score, const std::vector<uint8_t>& replay);

}  // namespace content
