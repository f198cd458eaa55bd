/*
 * Plays a recorded session back through the game and compares where it ends with what the
 * recording claims. The ReplayRun constructor puts seeds, world, services, stored values and proof
 * answers in place before StartSession, and each Step then feeds in one recorded frame. next_ is
 * the cursor that the run loops advance and that ReplayPacer reads to see which frames fit the
 * elapsed time. VerifyReplay chains it together: decode, scene check, a ReplayRun to the last
 * frame, then Compare on the two claim lists.
 */
#include "content/replay/ReplayRun.h"

#include <fstream>
#include <thread>

#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "game/classic/ClassicPrefs.h"

using namespace eng;

namespace content {

ReplayRun::ReplayRun(Replay replay, bool headless) : replay_(std::move(replay)) {
    const ReplayHeader& h = replay_.header;
    // A seed the header lacks gets a fixed number, so the same replay is seeded alike each time.
    auto seed = [&h](const char* name, uint64_t fallback) {
        const ReplayNamed* s = h.FindSeed(name);
        return s ? static_cast<uint64_t>(s->value) : fallback;
    };
    const SessionSeeds seeds{seed("game", 0), seed("ads", 1), seed("services", 2)};
    SeedGame(seeds);
    world_ = std::make_unique<World>();
    RegisterScenes(*world_);
    world_->screen() = Screen{h.width, h.height};
    services_ = InstallServices(*world_, {"", headless, true});
    SaveStore& store = world_->System<SaveStoreService>().store();
    const std::string_view prefix = kPreferencePrefix;
    for (const ReplayStoredValue& v : h.stored) {
        // Whole numbers under the preference prefix go to ClassicPreferences with the prefix cut
        // off; other types stay with the save store even if their key has it.
        if (v.type == ReplayStoredValue::Type::Int64 && v.key.starts_with(prefix)) {
            world_->System<ClassicPreferences>().SetInt(v.key.substr(prefix.size()), static_cast<int>(v.integer));
            continue;
        }
        switch (v.type) {
            case ReplayStoredValue::Type::Bool: store.SetBool(v.key, v.integer != 0); break;
            case ReplayStoredValue::Type::Int64: store.SetInt64(v.key, v.integer); break;
            case ReplayStoredValue::Type::Double: store.SetDouble(v.key, v.real); break;
            case ReplayStoredValue::Type::String: store.SetString(v.key, v.text); break;
        }
    }
    std::vector<LocalGamesPlatform::ProofAnswer> answers;
    for (const ReplayNamed& a : h.answers) answers.push_back({a.name, a.value != 0});
    world_->System<LocalGamesPlatform>().ReplayProofAnswers(std::move(answers));
    recorder_ = std::make_unique<SessionRecorder>(*world_, h.scene, seeds);
    StartSession(*world_, h.scene, seeds);
}

// The body runs before members are destroyed, so world_ still exists while the services shut down.
ReplayRun::~ReplayRun() { services_.Shutdown(); }

void ReplayRun::Step() {
    if (finished()) return;
    // next_ moves on first, so while this frame runs frameIndex() already names the following one.
    const ReplayFrame& f = replay_.frames[next_++];
    world_->screen() = Screen{f.width, f.height};
    auto& input = world_->System<Input>();
    for (const InputEvent& e : f.events) input.Queue(e);
    frame_.Run(*world_, f.dt);
    recorder_->AfterFrame(*world_, f.dt);
    bestRuns_.AfterFrame(*world_, *recorder_);
}

void ReplayRun::RunToEnd() {
    while (!finished()) Step();
}

// On a fresh run, RunUpTo(900) plays frames 0 to 899 and leaves 900 next; a number already passed
// does nothing, and one past the end stops at the end.
void ReplayRun::RunUpTo(size_t frame) {
    while (!finished() && next_ < frame) Step();
}

int ReplayPacer::Advance(ReplayRun& run, double realSeconds, bool fast, int maxFrames) {
    // Time left over carries to the next call. With frames of 0.02 s, 0.05 s at normal speed runs
    // two and keeps about 0.01; while fast the same call owes 0.2.
    owed_ += realSeconds * (fast ? kFastFactor : 1.0);
    int n = 0;
    while (n < maxFrames && !run.finished()) {
        const float dt = run.replay().frames[run.frameIndex()].dt;
        if (owed_ < dt) break;
        owed_ -= dt;
        run.Step();
        ++n;
    }
    // Frames of no time cost nothing; a backlog past the cap is dropped so
    // that letting go of fast forward does not run on.
    if (n == maxFrames) owed_ = 0;
    return n;
}

// ---------------------------------------------------------------- verifying
static int64_t Find(const std::vector<ReplayNamed>& list, std::string_view name) {
    for (const ReplayNamed& n : list)
        if (n.name == name) return n.value;
    // An absent name reads the same as a value of 0.
    return 0;
}
int64_t VerifyResult::Claimed(std::string_view name) const { return Find(claimed, name); }
int64_t VerifyResult::Simulated(std::string_view name) const { return Find(simulated, name); }

std::string VerifyResult::Reason() const {
    if (status == VerifyStatus::Match) return "match";
    if (status == VerifyStatus::OutOfTime) return "time budget";
    if (status == VerifyStatus::Unreadable) return std::string(ToString(fault)) + (detail.empty() ? "" : ": " + detail);
    std::string s;
    for (const std::string& d : differences) s += (s.empty() ? "" : "; ") + d;
    return s;
}

bool IsSceneName(const std::string& scene) {
    // A throwaway world answers from the same registration that ReplayRun uses.
    World probe;
    RegisterScenes(probe);
    return probe.HasScene(scene);
}

static void Compare(VerifyResult& r) {
    static const char* const kRequired[] = {claim::kArcadeScore, claim::kDistanceMetres, claim::kScore,
                                            claim::kMetres,      claim::kFrames,         claim::kStateDigest};
    // Required names come first, so that leaving a claim out counts as a difference just as a
    // wrong value does.
    for (const char* name : kRequired) {
        bool found = false;
        for (const ReplayNamed& c : r.claimed) found = found || c.name == name;
        if (!found) r.differences.push_back(std::string("no claim of ") + name);
    }
    for (const ReplayNamed& c : r.claimed) {
        bool known = false;
        for (const ReplayNamed& s : r.simulated) {
            if (s.name != c.name) continue;
            known = true;
            if (s.value == c.value) continue;
            if (c.name == claim::kStateDigest) r.differences.push_back("final state differs from the recorded one");
            else
                r.differences.push_back(c.name + ": simulated " + std::to_string(s.value) + ", claimed " +
                                        std::to_string(c.value));
        }
        if (!known) r.differences.push_back("unknown claim " + c.name);
    }
    r.status = r.differences.empty() ? VerifyStatus::Match : VerifyStatus::Mismatch;
}

VerifyResult VerifyReplay(std::span<const uint8_t> bytes, const ReplayLimits& limits,
                          std::chrono::steady_clock::time_point deadline) {
    VerifyResult r;
    // A thread of its own: its class-level game state and generator start as
    // in a fresh process, whatever the calling thread ran before, and the
    // caller's state is untouched.
    std::thread worker([&] {
        const Log::ThreadMute mute;
        ReplayReadResult read = DecodeReplay(bytes, limits);
        if (!read.ok()) {
            r.fault = read.fault;
            r.detail = read.detail;
            return;
        }
        // These fields are copied now because the replay is moved into the run below.
        Replay& replay = *read.replay;
        r.scene = replay.header.scene;
        r.claimed = replay.header.claims;
        r.seconds = replay.Seconds();
        if (!IsSceneName(r.scene)) {
            r.fault = ReplayFault::UnknownScene;
            r.detail = "no scene '" + r.scene + "'";
            return;
        }
        ReplayRun run(std::move(replay));
        while (!run.finished()) {
            run.Step();
            // The clock is read only after every 256th frame: a replay of 600 reads it after 256
            // and 512. Giving up here leaves simulated and differences empty.
            if (run.frameIndex() % 256 == 0 && std::chrono::steady_clock::now() > deadline) {
                r.status = VerifyStatus::OutOfTime;
                return;
            }
        }
        r.simulated = run.Simulated();
        Compare(r);
    });
    worker.join();
    return r;
}

bool ReadReplayFile(const std::string& path, std::vector<uint8_t>& bytes, const ReplayLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.clear();
    char buf[65536];
    // Reading may overshoot the limit by up to one buffer and is then cut to one byte over it,
    // which still shows the caller that the file is too large. With a limit of 100000, two full
    // reads reach 131072 and the cut leaves 100001.
    while (in && bytes.size() <= limits.maxBytes) {
        in.read(buf, sizeof buf);
        bytes.insert(bytes.end(), buf, buf + in.gcount());
    }
    if (bytes.size() > limits.maxBytes + 1) bytes.resize(limits.maxBytes + 1);
    // Reaching the end sets eof and fail, which is normal here; only bad() counts as a failed
    // read.
    return !in.bad();
}

}  // namespace content
