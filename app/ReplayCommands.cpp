/*
 * Checks, plays and writes replays. Verifying hands the raw bytes to the simulator and turns its
 * status into an exit code; playing decodes them first, then either steps the run directly when
 * headless or drives it through a window. The windowed loop serves both a replay from the command
 * line and a best run watched in the middle of a live session, which lends its own platform for
 * it.
 */
#include "app/ReplayCommands.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/Platform.h"
#include "app/StateOut.h"
#include "content/replay/ReplayRun.h"
#include "content/replay/ReplayWatch.h"
#include "content/replay/WatchBestRun.h"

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
    // A replay can decode well and still name a scene the game lacks; that is stored as a fault
    // too, so one message below covers both cases.
    if (read.ok() && !content::IsSceneName(read.replay->header.scene)) {
        read.fault = eng::ReplayFault::UnknownScene;
        read.detail = "no scene '" + read.replay->header.scene + "'";
    }
    if (!read.ok()) {
        std::fprintf(stderr, "swish: --replay: %s: %s (%s)\n", path.c_str(), eng::ToString(read.fault),
                     read.detail.c_str());
        return std::nullopt;
    }
    // read.replay is a member, not the local itself, so a plain return would copy it.
    return std::move(read.replay);
}

}  // namespace

int RunVerify(const Options& o) {
    std::vector<uint8_t> bytes;
    if (!content::ReadReplayFile(o.verifyFile, bytes)) {
        std::fprintf(stderr, "swish: --verify: cannot read %s\n", o.verifyFile.c_str());
        return 2;
    }
    // The clock starts after the file is read, so the printed time covers VerifyReplay alone.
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
        // Limits are tested before each step, so --frames 100 runs at most 100 steps. The 1e-9
        // lets a clock that has summed to 0.9999999999 s count as 1 s.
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
    // The header has to be read before the replay is moved into the run below.
    windowed.width = replay->header.width;
    windowed.height = replay->header.height;
    content::ReplayThread run(std::move(*replay), false);
    int exitCode = 0;
    // Declared after run and so destroyed before it: the window goes while the replay's world
    // still exists.
    std::unique_ptr<Platform> platform = MakeWindowPlatform(windowed, run.world(), &exitCode);
    if (!platform) return exitCode ? exitCode : 1;
    bool ok = PlayInWindow(*platform, run, o);
    if (!o.stateOut.empty() && !WriteStateOut(run.world(), o.stateOut)) ok = false;
    return ok ? 0 : 1;
}

bool PlayInWindow(Platform& platform, content::ReplayThread& run, const Options& o) {
    content::ReplayWatch watch(run);
    platform.SteerReplay(&watch.controls());
    long presented = 0;
    bool ok = true;
    for (;;) {
        const bool open = platform.PumpEvents(run.world());
        const bool more = watch.Frame(platform.FrameDelta());
        ++presented;
        // Settled before Present, because only the last frame carries the screenshot path.
        // --frames counts presented frames here, not replay steps.
        const bool last = !more || !open || (o.frames && presented >= *o.frames) ||
                          (o.seconds && run.world().time().unscaledTime >= *o.seconds - 1e-9);
        if (!platform.Present(run.world(), last ? o.screenshot : std::string())) ok = false;
        if (last) break;
    }
    // watch is a local of this function, so the platform must drop its pointer to the controls
    // before they are destroyed.
    platform.SteerReplay(nullptr);
    return ok;
}

void WatchBestRun(Platform& platform, bool bMeter) {
    // Its own world on its own thread; the live world waits, untouched, and
    // nothing of the replay reaches the player's files.
    std::optional<content::BestRunView> view = content::OpenBestRun(bMeter);
    if (!view) return;
    size_t watched = 0;
    if (platform.headless()) {
        // watched is captured by reference and logged below, so this relies on Do returning only
        // after the callback has run.
        view->run->Do([&](content::ReplayRun& r) {
            r.RunToEnd();
            watched = r.frameIndex();
        });
    } else {
        // Default options carry no limits and no screenshot path, so those of the live session do
        // not apply to the watching. PlayInWindow keeps calling FrameDelta, so the live loop's
        // next measured frame does not include the time spent here.
        PlayInWindow(platform, *view->run, Options{});
        view->run->Do([&](content::ReplayRun& r) { watched = r.frameIndex(); });
    }
    eng::Log::Info("replay", "best run watched: " + std::to_string(watched) + " of " + std::to_string(view->frames) +
                                 " frames, shown from frame " + std::to_string(view->runStart));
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
