#include "app/ReplayCommands.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/Platform.h"
#include "app/StateOut.h"
#include "content/replay/ReplayBadge.h"
#include "content/replay/ReplayRun.h"
#include "content/replay/WatchBestRun.h"
#include "game/services/DataManager.h"

namespace app {
namespace {

std::string Describe(const content::VerifyResult& r, const char* name) {
    return std::to_string(r.Simulated(name)) + " (claimed " + std::to_string(r.Claimed(name)) + ")";
}

// Reads and decodes a replay for --replay; prints the fault and returns
// nothing when it cannot.
std::optional<eng::Replay> LoadForReplay(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!content::ReadReplayFile(path, bytes)) {
        std::fprintf(stderr, "swish: --replay: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    eng::ReplayReadResult read = eng::DecodeReplay(bytes);
    if (read.ok() && !content::IsSceneName(read.replay->header.scene)) {
        read.fault = eng::ReplayFault::UnknownScene;
        read.detail = "no scene '" + read.replay->header.scene + "'";
    }
    if (!read.ok()) {
        std::fprintf(stderr, "swish: --replay: %s: %s (%s)\n", path.c_str(), eng::ToString(read.fault),
                     read.detail.c_str());
        return std::nullopt;
    }
    return std::move(read.replay);
}

}  // namespace

int RunVerify(const Options& o) {
    std::vector<uint8_t> bytes;
    if (!content::ReadReplayFile(o.verifyFile, bytes)) {
        std::fprintf(stderr, "swish: --verify: cannot read %s\n", o.verifyFile.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const content::VerifyResult r = content::VerifyReplay(bytes);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.status == content::VerifyStatus::Unreadable) {
        std::fprintf(stderr, "swish: --verify: %s: %s\n", o.verifyFile.c_str(), r.Reason().c_str());
        return 2;
    }
    std::printf("scene %s, %.1f s of play re-simulated in %.2f s\n", r.scene.c_str(), r.seconds, took);
    std::printf("arcade score %s\n", Describe(r, content::claim::kArcadeScore).c_str());
    std::printf("distance metres %s\n", Describe(r, content::claim::kDistanceMetres).c_str());
    if (r.status == content::VerifyStatus::Match) {
        std::printf("match\n");
        return 0;
    }
    std::printf("mismatch: %s\n", r.Reason().c_str());
    return 1;
}

int RunReplay(const Options& o) {
    std::optional<eng::Replay> replay = LoadForReplay(o.replayFile);
    if (!replay) return 2;
    if (o.headless) {
        content::ReplayRun run(std::move(*replay));
        long frames = 0;
        while (!run.finished() && !(o.frames && frames >= *o.frames) &&
               !(o.seconds && run.world().time().unscaledTime >= *o.seconds - 1e-9)) {
            run.Step();
            ++frames;
        }
        return o.stateOut.empty() || WriteStateOut(run.world(), o.stateOut) ? 0 : 1;
    }

    // The window opens at the size the replay was played at, so its pointer
    // positions land where they did.
    Options windowed = o;
    windowed.width = replay->header.width;
    windowed.height = replay->header.height;
    content::ReplayThread run(std::move(*replay), false);
    int exitCode = 0;
    std::unique_ptr<Platform> platform = MakeWindowPlatform(windowed, run.world(), &exitCode);
    if (!platform) return exitCode ? exitCode : 1;
    bool ok = PlayInWindow(*platform, run, o);
    if (!o.stateOut.empty() && !WriteStateOut(run.world(), o.stateOut)) ok = false;
    return ok ? 0 : 1;
}

bool PlayInWindow(Platform& platform, content::ReplayThread& run, const Options& o) {
    ReplayControls controls;
    run.Do([&](content::ReplayRun& r) {
        const content::ReplayBadgeLayout badge = content::ShowReplayBadge(r.world());
        controls.exitMinX = badge.exitMin.x;
        controls.exitMinY = badge.exitMin.y;
        controls.exitMaxX = badge.exitMax.x;
        controls.exitMaxY = badge.exitMax.y;
    });
    platform.SteerReplay(&controls);
    // Recorded time is spent as real time passes (four times as fast while
    // held); a slow machine catches up at most a few frames a picture.
    content::ReplayPacer pacer;
    long presented = 0;
    bool ok = true, finished = false;
    double real = 0;
    const std::function<void(content::ReplayRun&)> advance = [&](content::ReplayRun& r) {
        pacer.Advance(r, real, controls.fast);
        finished = r.finished();
    };
    for (;;) {
        const bool open = platform.PumpEvents(run.world());
        real = platform.FrameDelta();
        run.Do(advance);
        ++presented;
        const bool last = finished || !open || controls.exit || (o.frames && presented >= *o.frames) ||
                          (o.seconds && run.world().time().unscaledTime >= *o.seconds - 1e-9);
        if (!platform.Present(run.world(), last ? o.screenshot : std::string())) ok = false;
        if (last) break;
    }
    platform.SteerReplay(nullptr);
    return ok;
}

void WatchBestRun(Platform& platform, bool bMeter) {
    DataManager* record = DataManager::_instance.get();
    const std::vector<uint8_t> bytes = record ? record->BestRunReplay(bMeter) : std::vector<uint8_t>{};
    eng::ReplayReadResult read = eng::DecodeReplay(bytes);
    if (!read.ok()) {
        eng::Log::Warning("replay", std::string("best run cannot be watched: ") + eng::ToString(read.fault));
        return;
    }
    const size_t frames = read.replay->frames.size();
    // The session before the run (the menu, earlier runs) goes by unseen.
    const eng::ReplayNamed* start = read.replay->header.FindClaim(content::claim::kRunStart);
    const size_t runStart = start && start->value > 0 ? static_cast<size_t>(start->value) : 0;
    // Its own world on its own thread; the live world waits, untouched, and
    // nothing of the replay reaches the player's files.
    content::ReplayThread run(std::move(*read.replay), true);
    size_t watched = 0;
    run.Do([&](content::ReplayRun& r) { r.RunUpTo(runStart); });
    if (platform.headless()) {
        run.Do([&](content::ReplayRun& r) {
            r.RunToEnd();
            watched = r.frameIndex();
        });
    } else {
        PlayInWindow(platform, run, Options{});
        run.Do([&](content::ReplayRun& r) { watched = r.frameIndex(); });
    }
    eng::Log::Info("replay", "best run watched: " + std::to_string(watched) + " of " + std::to_string(frames) +
                                 " frames, shown from frame " + std::to_string(runStart));
}

bool WriteRecording(const content::SessionRecorder& recorder, eng::World& world, const std::string& path) {
    if (recorder.stopped()) {
        std::fprintf(stderr, "swish: --record: the session ran past an hour; no replay written to %s\n", path.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = recorder.Replay(world);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "swish: --record: cannot write %s\n", path.c_str());
        return false;
    }
    eng::Log::Info("replay", "recorded " + std::to_string(bytes.size()) + " bytes to " + path);
    return true;
}

}  // namespace app
