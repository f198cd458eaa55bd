// What every session of the game does the same way, whether the player plays
// it (the app), a replay re-runs it (the verifier, `--replay`) or a test
// drives it: how its generators are seeded, how one frame runs, and what a
// session's replay records at start and claims at its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/Input.h"
#include "engine/replay/Replay.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"

namespace eng {
class SaveStore;
}

namespace content {

// The seeds of a session's three generators: the game's, the ad network's
// and the game services' (their own, so that neither changes the game's
// draws). `--seed N` gives N, N + 1, N + 2.
struct SessionSeeds {
    uint64_t game = 0, ads = 1, services = 2;
    static SessionSeeds FromSeed(uint64_t seed) { return {seed, seed + 1, seed + 2}; }
};

// Seeds the calling thread's generator: before the world is made, as the
// scene builds draw from it.
void SeedGame(const SessionSeeds& seeds);
// Seeds the services and loads the first scene (services installed).
void StartSession(eng::World& world, const std::string& scene, const SessionSeeds& seeds);

// One frame as the app runs it: while a full-screen overlay (an advert, the
// leaderboard screen) is up the game below is suspended and only the overlay
// and the services run.
class GameFrame {
public:
    void Run(eng::World& world, float dt);

private:
    eng::OverlaySuspension suspension_;
};

// The state at exit as `--state-out` writes it.
nlohmann::ordered_json StateReport(eng::World& world);

// ---------------------------------------------------------------- replays
// The build that made a replay (informative: a replay of another build is
// still re-simulated, and may then not match).
const char* BuildId();

// The replay header of a session about to start: the scene, the screen, the
// seeds and the values of the save store the session will read. The kept
// best runs are recorded as a mark that one is kept (kKeptRunMark), not as
// the replay they are: a replay does not carry the replays before it.
eng::ReplayHeader SessionHeader(eng::World& world, const std::string& scene, const SessionSeeds& seeds);

inline constexpr const char* kKeptRunMark = "kept";
// The classic modes' preferences (a table of their own beside the save
// store's values) are recorded among the stored values under this prefix.
inline constexpr const char* kPreferencePrefix = "pref:";

// Names of the claims a game replay makes.
namespace claim {
inline constexpr const char* kArcadeScore = "arcadeScore";        // best Arcade run score reached
inline constexpr const char* kDistanceMetres = "distanceMetres";  // best Distance run metres reached
inline constexpr const char* kScore = "score";                    // the run score at the end
inline constexpr const char* kMetres = "metres";                  // the Distance count at the end
inline constexpr const char* kFrames = "frames";
inline constexpr const char* kStateDigest = "stateDigest";  // FNV-1a of the exit state report, less the post flags
inline constexpr const char* kRunStart = "runStartFrame";   // the frame the last Arcade or Distance run began
}  // namespace claim

// What a session reaches, followed frame by frame: the best Arcade score and
// the best Distance metres of any run in it, and the state at its end.
class SessionClaims {
public:
    void AfterFrame(eng::World& world);
    // The claims of the session as it stands now.
    std::vector<eng::ReplayNamed> Claims(eng::World& world) const;
    int64_t arcadeScore() const { return arcadeScore_; }
    int64_t distanceMetres() const { return distanceMetres_; }
    uint64_t runStartFrame() const { return runStart_; }

private:
    int64_t arcadeScore_ = 0;
    int64_t distanceMetres_ = 0;
    uint64_t frames_ = 0;
    uint64_t runStart_ = 0;
    std::string lastScene_;
};

// Records a session as it is played: AfterFrame once after each frame.
class SessionRecorder {
public:
    SessionRecorder(eng::World& world, const std::string& scene, const SessionSeeds& seeds);
    void AfterFrame(eng::World& world, float dt);
    // The replay of the session so far.
    std::vector<uint8_t> Replay(eng::World& world) const;
    const SessionClaims& claims() const { return claims_; }
    bool stopped() const { return recorder_.stopped(); }

private:
    eng::ReplayRecorder recorder_;
    SessionClaims claims_;
};

// A headless session at 1280 x 720 played by a script for `frames` frames of
// 1/60 s, the save store and the boards in memory (stocked first by `stock`),
// and its replay: what the app records (keeping best runs as it does), for
// tests and benchmarks. It runs on a thread of its own, from the game state
// of a fresh process, its log lines muted.
std::vector<uint8_t> RecordHeadlessSession(const std::string& scene, uint64_t seed,
                                           const std::vector<eng::ScriptEvent>& script, int frames,
                                           const std::function<void(eng::SaveStore&)>& stock = nullptr);

}  // namespace content
