// Running a replay again, and proving a score with it.
//
// VerifyReplay is the whole check in one call, for the app (`swish --verify`),
// the local game services (before a post is accepted) and a board server
// that links the engine and the game:
//
//     const content::VerifyResult r = content::VerifyReplay(bytes);
//     if (r.status == content::VerifyStatus::Match)
//         accept(r.scene, r.Simulated(content::claim::kArcadeScore));
//     else
//         refuse(r.Reason());  // "checksum", "truncated", "score 41, replay claims 57", ...
//
// It decodes the bytes (faults: see engine/replay/Replay.h; a scene this game
// does not have is UnknownScene), builds a fresh world headless with the
// replay's screen, seeds and stored values, the save store and the boards in
// memory (nothing on disk is read or written), runs every recorded frame
// with its time step and input, and compares every claim with what the
// simulation reached. It runs as fast as the machine goes (hundreds of times
// real time) and may run on any thread, several at once: the game's
// class-level state and the random generator are per thread, and the calling
// thread's log lines are muted while it runs. It allocates within the limits
// given and never crashes on any input.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/replay/BestRuns.h"
#include "content/replay/GameSession.h"
#include "engine/replay/Replay.h"

namespace content {

// A replay running in a world of its own. The world is headless unless the
// caller gives it a screen to present on (ReplayRun::world() is then drawn by
// a window); either way nothing it does reaches the player's files.
class ReplayRun {
public:
    // The replay must have decoded and name a registered scene.
    explicit ReplayRun(eng::Replay replay, bool headless = true);
    ~ReplayRun();
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    eng::World& world() { return *world_; }
    const eng::Replay& replay() const { return replay_; }
    size_t frameIndex() const { return next_; }
    bool finished() const { return next_ >= replay_.frames.size(); }
    // Runs the next recorded frame (nothing once finished).
    void Step();
    // Runs every frame left.
    void RunToEnd();
    // Runs, as fast as it goes, the frames before this one.
    void RunUpTo(size_t frame);
    // The claims of the world as it is now.
    std::vector<eng::ReplayNamed> Simulated() { return recorder_->claims().Claims(*world_); }

private:
    eng::Replay replay_;
    std::unique_ptr<eng::World> world_;
    GameServices services_;
    GameFrame frame_;
    // The replay's world keeps its best runs as the app does (the menu's
    // "Watch best run" buttons read them), recording itself to do so.
    std::unique_ptr<SessionRecorder> recorder_;
    BestRunKeeper bestRuns_;
    size_t next_ = 0;
};

// OutOfTime: the deadline passed before the last frame (nothing is proven).
// Spends a replay's recorded time as real time passes: each call owes the
// real seconds given (four times as many while fast) and runs the frames
// that fit, at most maxFrames a call so that a slow machine catches up over a
// few pictures rather than stalling one.
class ReplayPacer {
public:
    static constexpr double kFastFactor = 4;
    // Frames run by this call.
    int Advance(ReplayRun& run, double realSeconds, bool fast, int maxFrames = 32);

private:
    double owed_ = 0;
};

enum class VerifyStatus { Match, Mismatch, Unreadable, OutOfTime };

struct VerifyResult {
    VerifyStatus status = VerifyStatus::Unreadable;
    eng::ReplayFault fault = eng::ReplayFault::None;  // why it is Unreadable
    std::string detail;                               // the reader's words
    std::string scene;                                // the scene the replay starts in
    double seconds = 0;                               // of play re-simulated
    std::vector<eng::ReplayNamed> claimed;            // what the replay says it reached
    std::vector<eng::ReplayNamed> simulated;          // what re-simulating it reached
    std::vector<std::string> differences;             // "score: simulated 41, claimed 57"

    int64_t Claimed(std::string_view name) const;
    int64_t Simulated(std::string_view name) const;
    // One line: "match", the fault and its detail, the differences, or "time budget".
    std::string Reason() const;
};

// Decodes with the limits, then re-simulates (see the top of this file),
// giving up with OutOfTime once the deadline has passed (checked every few
// hundred frames, so it returns within milliseconds of it).
VerifyResult VerifyReplay(
    std::span<const uint8_t> bytes, const eng::ReplayLimits& limits = {},
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// Whether the game has a scene of that name.
bool IsSceneName(const std::string& scene);

// Reads a whole file (at most limits.maxBytes + 1 bytes, so a huge file is
// refused without being read); false when it cannot be opened.
bool ReadReplayFile(const std::string& path, std::vector<uint8_t>& bytes, const eng::ReplayLimits& limits = {});

}  // namespace content
