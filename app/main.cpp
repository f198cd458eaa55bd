// swish: the game. Parses the command line, makes the world, registers the
// scenes and runs the frame loop in a window or headless.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>

#include "app/Options.h"
#include "app/Outputs.h"
#include "app/Platform.h"
#include "app/ReplayCommands.h"
#include "app/StateOut.h"
#include "content/Scenes.h"
#include "content/frontend/FrontendScenes.h"
#include "content/replay/BestRuns.h"
#include "content/replay/GameSession.h"
#include "content/replay/WatchBestRun.h"
#include "content/sounds/SoundBank.h"
#include "engine/core/Heap.h"
#include "engine/debug/Debug.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"

namespace {
volatile std::sig_atomic_t gStopSignal = 0;
void OnStopSignal(int sig) { gStopSignal = sig; }
}  // namespace

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (parsed.exitCode >= 0) return parsed.exitCode;
    const app::Options& o = parsed.options;

    if (!o.logFile.empty() && !eng::Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "swish: --log: cannot write %s: %s\n", o.logFile.c_str(), std::strerror(errno));
        return 2;
    }
    if (!o.stateOut.empty() && !app::CheckOutputWritable("--state-out", o.stateOut)) return 2;
    if (!o.screenshot.empty() && !app::CheckOutputWritable("--screenshot", o.screenshot)) return 2;
    if (!o.recordFile.empty() && !app::CheckOutputWritable("--record", o.recordFile)) return 2;
    if (!o.verifyFile.empty()) return app::RunVerify(o);
    if (!o.replayFile.empty()) return app::RunReplay(o);
    const content::SessionSeeds seeds = content::SessionSeeds::FromSeed(o.seed);
    content::SeedGame(seeds);

    eng::World world;
    content::RegisterScenes(world);
    if (o.listScenes) {
        for (const std::string& n : world.SceneNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
    const std::string scene = o.scene.empty() ? content::kStartScene : o.scene;
    if (!world.HasScene(scene)) {
        std::string known;
        for (const std::string& n : world.SceneNames()) known += (known.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "swish: --scene: unknown scene '%s' (known: %s)\n", scene.c_str(), known.c_str());
        return 2;
    }
    std::vector<eng::ScriptEvent> script;
    if (!o.inputFile.empty()) {
        auto r = eng::ScriptedInput::ParseFile(o.inputFile);
        if (!r.ok()) {
            std::fprintf(stderr, "swish: --input: %s\n", r.error.c_str());
            return 2;
        }
        script = std::move(r.events);
    }

    // The clip bank (about 100 ms of synthesis, needed by the menu's build)
    // and the menu's pictures (about 6 ms) are made on workers while the
    // window and its GL context are made and the first frames are drawn,
    // instead of holding up the menu. Both are immutable once made; the
    // futures join the workers at exit.
    const std::future<void> clips = std::async(std::launch::async, [] { content::SoundBank::Shared(); });
    const std::future<void> pictures = std::async(std::launch::async, [] { content::frontend::WarmMenuPictures(); });
    int exitCode = 0;
    std::unique_ptr<app::Platform> platform = o.headless ? app::MakeHeadlessPlatform(o, world)
                                                         : app::MakeWindowPlatform(o, world, &exitCode);
    if (!platform) return exitCode ? exitCode : 1;

    content::GameServices services = content::InstallServices(world, {o.dataDir, platform->headless()});
    if (o.debug) eng::DebugTools::Install(world);
    content::ConnectBoards(world, o.dataDir, o.boardsUrl);
    // Every session is recorded as it is played (what the frame loop
    // consumed), so its runs can be watched and their scores proven.
    content::SessionRecorder recorder(world, scene, seeds);
    content::BestRunKeeper bestRuns;
    if (!script.empty()) {
        auto& scripted = world.System<eng::ScriptedInput>();
        scripted.SetEvents(std::move(script));
        scripted.SetTapResolver(content::TapResolver(world));
    }

    // Every signal that ends a session from outside (Ctrl-C, kill, a closed
    // terminal, Ctrl-\) ends the loop, so the record is saved on the way out.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, OnStopSignal);

    content::StartSession(world, scene, seeds);
    // While a full-screen advert or the leaderboard screen is up the game
    // below is suspended, as a phone suspends an app.
    content::GameFrame gameFrame;
    // A window's session gives the heap's free pages back after each scene
    // change (its resident size otherwise creeps with every retry); headless
    // runs load scenes hundreds of times a second and end soon.
    eng::HeapTrimSchedule heapTrim;
    long frame = 0;
    bool ok = true;
    std::string presentedScene;
    for (;;) {
        const bool open = platform->PumpEvents(world);
        const float dt = platform->FrameDelta();
        gameFrame.Run(world, dt);
        recorder.AfterFrame(world, dt);
        bestRuns.AfterFrame(world, recorder);
        if (const std::optional<bool> meter = world.System<content::WatchRequests>().Take())
            app::WatchBestRun(*platform, *meter);
        ++frame;
        const bool limit = (o.frames && frame >= *o.frames) ||
                           (o.seconds && world.time().unscaledTime >= *o.seconds - 1e-9);
        const bool last = limit || !open || gStopSignal || world.quitRequested();
        if (!platform->Present(world, last ? o.screenshot : std::string())) ok = false;
        if (!platform->headless() && heapTrim.Due(world.activeSceneName(), world.time().unscaledTime))
            eng::ReleaseFreeHeap();
        if (world.activeSceneName() != presentedScene) {
            // What start-up measurements wait for (bench/startup_bench.cpp).
            presentedScene = world.activeSceneName();
            eng::Log::Info("app", "first frame of " + presentedScene);
        }
        if (last) break;
    }
    if (gStopSignal) eng::Log::Info("app", "stopped by signal " + std::to_string(gStopSignal));
    if (!o.recordFile.empty() && !app::WriteRecording(recorder, world, o.recordFile)) ok = false;
    auto& ads = world.System<eng::LocalAdNetwork>();
    if (ads.IsFullScreenShowing()) ads.AbortFullScreen();
    bestRuns.BeforeQuit(world, recorder);
    // A post still waiting for the board server lands or is marked pending
    // again before the record's last save.
    world.System<eng::LocalGamesPlatform>().SettleRemote(5.0);
    world.SendApplicationQuit();
    bestRuns.AfterQuit();
    if (!o.stateOut.empty() && !app::WriteStateOut(world, o.stateOut)) ok = false;
    services.Shutdown();
    if (!o.logFile.empty()) {
        if (const std::string why = eng::Log::CloseFile(); !why.empty()) {
            std::fprintf(stderr, "swish: --log: writing %s failed: %s\n", o.logFile.c_str(), why.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
