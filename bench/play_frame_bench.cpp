// Frame cost of the game's own scenes as a player sees them, against an
// empty clear-and-swap window, in one window and one run, alternating blocks
// of 24 frames so that a noisy machine loads both sides alike:
//   PlayFrameRatio/scene:S/height:H
//     S = 0 "Main" (the attract-mode thrower shoots by itself)
//         1 "PlayArcade" (lobs into rim 1, the camera following the ball)
//         2 "Distance" (lobs into the rim: each basket moves the shooter back
//           and the camera re-frames)
//         3 "gameArcade" (the classic Arcade, lobs into its rim)
//     H = 720 (1280x720) or 1080 (1920x1080; the display must be that big)
//     pan = 0 turns the panning view's picture off (GLRendererDef::panPicture)
// A scene frame is the app's frame: the world ticked by 1/60 s, rendered and
// swapped. Throws are solved from the scene's own positions (the waiting ball
// and the rim's mouth) with the ballistics of the 0.02 s physics step and
// sent as pointer events, as a player's finger. Counters: emptyMs, sceneMs
// (means per frame), ratio (of the means), ratioMedian (of the block
// medians), tickMs and renderCpu (this thread's CPU in Tick and Render),
// cachedFrames% (frames that started from a still picture), pannedFrames%
// (... from the panning view's picture), redrawnFrames% and partlyRedrawn%
// (a picture redrawn, whole or in part), liveRenderers, throws, and the
// proof that they score: "PlayArcade" score (the best run's points),
// "Distance" metres (the run's best: each basket moves the shooter back).
// Run under `xvfb-run -a -s "-screen 0 1920x1080x24"`; targets: ratio <= 2
// (all cores) and <= 2.5 (`taskset -c 0,1` with LP_NUM_THREADS=2).
#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "content/arcade/ArcadeScene.h"
#include "content/distance/DistanceScene.h"
#include "engine/gl/GL.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/arcade/ThrowBall.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/GameController.h"
#include "game/classic/Shooter.h"
#include "game/distance/DistanceThrowBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/shared/GamePlayDatas.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;
constexpr float kStep = 0.02f, kG = 9.81f, kImpulsePerDrag = 1.32f;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// A lob from `from` into `mouth` descending at about `descent` degrees whose
// launch speed stays under `maxSpeed`.
Vector2 LobVelocity(Vector3 from, Vector3 mouth, float descent, float maxSpeed) {
    Vector2 best{0};
    float bestMiss = 1e9f;
    for (int n = 20; n < 600; ++n) {
        const float t = n * kStep;
        const Vector2 v((mouth.x - from.x) / t, (mouth.y - from.y + kG * kStep * kStep * n * (n + 1) * 0.5f) / t);
        if (glm::length(v) > maxSpeed) continue;
        const float angle = glm::degrees(std::atan2(-(v.y - kG * kStep * n), std::fabs(v.x)));
        if (std::fabs(angle - descent) < bestMiss) best = v, bestMiss = std::fabs(angle - descent);
    }
    return best;
}

// One of the game's scenes played by a script: the app's services and frame
// loop (with the advert suspension), throws as pointer events.
class ScriptedPlay {
public:
    explicit ScriptedPlay(int scene) : scene_(scene) {
        dir_ = std::filesystem::temp_directory_path() / ("swish-play-frame-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SceneGlobal::STR_LOADSCENE.clear();
        Log::SetStderr(false);
        Random::Seed(7);
        content::RegisterScenes(world);
        services_ = content::InstallServices(world, {dir_.string(), true});
        ads_ = &world.System<LocalAdNetwork>();
        ads_->settings().fillRate = 0;  // no full-screen adverts over the court
    }
    ~ScriptedPlay() {
        services_.Shutdown();
        Log::SetStderr(true);
        std::filesystem::remove_all(dir_);
    }

    const char* SceneName() const {
        static const char* const kNames[] = {"Main", "PlayArcade", "Distance", "gameArcade"};
        return kNames[scene_];
    }
    void Load() { world.LoadScene(SceneName()); }

    // What a player does before this frame, then the frame's tick.
    void Tick() {
        Play();
        if (suspension_.Update(world, *ads_)) RunSuspendedFrame(world, kDt);
        else world.Tick(kDt);
        ++frame_;
        bestScore_ = std::max(bestScore_, GamePlayDatas::lScore);
    }
    int throws() const { return throws_; }
    int64_t bestScore() const { return bestScore_; }
    World world;

private:
    void Play() {
        Deliver();
        if (!pending_.empty()) return;
        // A run that ended starts again.
        for (const char* button : {"btnRetry", "StartButton", "RetryButton"})
            if (scene_ != 0 && world.System<UiSystem>().ButtonCentreViewport(button)) {
                Tap(button);
                Deliver();
                return;
            }
        // A ball waits and has waited a second (the camera settles on it).
        ready_ = BallWaits() ? ready_ + 1 : 0;
        if (ready_ < 60) return;
        ready_ = 0;
        Throw();
        // The press in this frame and each move in a frame of its own: a
        // press delivered with the first move would start the drag there and
        // throw with three quarters of the drag (every lob fell short).
        Deliver();
    }
    void Deliver() {
        Input& in = world.System<Input>();
        while (!pending_.empty() && pending_.front().first <= frame_) {
            in.Queue(pending_.front().second);
            pending_.pop_front();
        }
    }
    bool BallWaits() {
        switch (scene_) {
            case 1: return ThrowBall::_instance && ThrowBall::_instance->bCanThrow && ThrowBall::_instance->objNewBall;
            case 2:
                return DistanceThrowBall::_instance && DistanceThrowBall::_instance->bCanThrow &&
                       DistanceThrowBall::_instance->objNewBall;
            case 3: {
                GameController* gc = GameController::data.get();
                Shooter* s = gc ? gc->shooter.get() : nullptr;
                return s && s->currentBall && !s->isBallThrown && !AdaptiveCamera::needResize;
            }
            default: return false;
        }
    }
    void Throw() {
        Vector2 drag{0};
        Vector2 press = world.System<Input>().ViewportToScreen({0.86f, 0.12f});
        if (scene_ == 1) {
            const Vector3 from = ThrowBall::_instance->objNewBall->transform()->position();
            const Vector3 to = content::arcade::DescribeCourt(world).rims[0].mouth;
            drag = LobVelocity(from, to, 60, 0.95f * GamePlayDatas::fThrowMaxPower * kImpulsePerDrag) / kImpulsePerDrag;
        } else if (scene_ == 2) {
            const Vector3 from = DistanceThrowBall::_instance->objNewBall->transform()->position();
            const Vector3 to = content::distance::DescribeCourt(world).mouth;
            const float mass = content::distance::DistanceTuning::kBallMass;
            const float maxSpeed = 0.9f * GamePlayDatas::fDistanceThrowMaxPower * kImpulsePerDrag / mass;
            drag = LobVelocity(from, to, 62, maxSpeed) * mass / kImpulsePerDrag;
        } else {
            Shooter* s = GameController::data->shooter.get();
            const Vector3 from = s->currentBall->transform()->position();
            const Vector3 to = world.Find("trigger1")->transform()->position() + Vector3(0, 0.1f, 0);
            drag = LobVelocity(from, to, 55, 1e9f) * s->ballRigidbody->mass() / s->power;
            const Vector2 screen(static_cast<float>(world.screen().width), static_cast<float>(world.screen().height));
            press = screen * 0.5f - (PixelAt(screen * 0.5f, drag) - screen * 0.5f) * 0.5f;
        }
        const Vector2 end = PixelAt(press, drag);
        pending_.push_back({frame_, InputEvent::MouseDown(press)});
        for (int i = 1; i <= 4; ++i)
            pending_.push_back({frame_ + i, InputEvent::MouseMove(press + (end - press) * (i / 4.0f))});
        pending_.push_back({frame_ + 6, InputEvent::MouseUp(end)});
        ++throws_;
    }
    void Tap(const char* button) {
        const auto vp = world.System<UiSystem>().ButtonCentreViewport(button);
        const Vector2 px = world.System<Input>().ViewportToScreen(*vp);
        pending_.push_back({frame_, InputEvent::MouseDown(px)});
        pending_.push_back({frame_ + 1, InputEvent::MouseUp(px)});
        pending_.push_back({frame_ + 30, InputEvent::MouseMove(px)});  // then wait for the first ball
    }
    // The pixel `drag` world units away from `from`, as the throwers read it.
    Vector2 PixelAt(Vector2 from, Vector2 drag) {
        Camera& cam = *Camera::main(world);
        const Vector3 w0 = cam.ScreenToWorldPoint(Vector3(from, 0));
        const Vector3 wx = cam.ScreenToWorldPoint(Vector3(from + Vector2(1, 0), 0)) - w0;
        const Vector3 wy = cam.ScreenToWorldPoint(Vector3(from + Vector2(0, 1), 0)) - w0;
        const float det = wx.x * wy.y - wx.y * wy.x;
        return from + Vector2((drag.x * wy.y - drag.y * wy.x) / det, (wx.x * drag.y - wx.y * drag.x) / det);
    }

    int scene_;
    std::filesystem::path dir_;
    content::GameServices services_;
    LocalAdNetwork* ads_ = nullptr;
    AdSuspension suspension_;
    std::deque<std::pair<long, InputEvent>> pending_;
    long frame_ = 0;
    int ready_ = 0, throws_ = 0;
    int64_t bestScore_ = 0;  // "PlayArcade": the best run's points
};

void BM_PlayFrameRatio(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GLWindowSettings ws;
    ws.vsync = false;
    ws.height = static_cast<int>(state.range(1));
    ws.width = ws.height * 16 / 9;
    auto made = GLWindow::Create(ws);
    if (!made) {
        state.SkipWithError(made.message.c_str());
        return;
    }
    GLWindow& window = *made.window;
    if (window.drawableHeight() != ws.height) {
        state.SkipWithError("the display is smaller than the window");
        return;
    }
    GLRendererDef def;
    def.panPicture = state.range(2) != 0;
    GLRenderer renderer(window, {}, def);
    ScriptedPlay play(static_cast<int>(state.range(0)));
    window.SyncScreen(play.world);
    play.Load();
    // Two seconds in: the scene is built, its programs compiled and the
    // first still picture drawn.
    for (int i = 0; i < 120; ++i) play.Tick(), renderer.Render(play.world), window.Swap();
    constexpr int kBlock = 24;
    std::vector<double> emptyMs, sceneMs;
    double tickCpu = 0, renderCpu = 0;
    int cached = 0, panned = 0, rebuilt = 0, partial = 0, frames = 0;
    double live = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            renderer.Clear({0.07f, 0.07f, 0.12f, 1});
            window.Swap();
        }
        glFinish();
        emptyMs.push_back(Ms(t0, Clock::now()) / kBlock);
        t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            const double c0 = ThreadMs();
            play.Tick();
            const double c1 = ThreadMs();
            renderer.Render(play.world);
            renderCpu += ThreadMs() - c1, tickCpu += c1 - c0;
            window.Swap();
            const RenderStats& st = renderer.stats();
            cached += st.cacheUsed, panned += st.panned, rebuilt += st.cacheRebuilt, partial += st.cachePartial;
            live += st.liveRenderers;
            ++frames;
        }
        glFinish();
        sceneMs.push_back(Ms(t0, Clock::now()) / kBlock);
    }
    state.SetLabel(play.world.activeSceneName());
    state.counters["emptyMs"] = Mean(emptyMs);
    state.counters["sceneMs"] = Mean(sceneMs);
    state.counters["ratio"] = Mean(sceneMs) / Mean(emptyMs);
    state.counters["ratioMedian"] = Median(sceneMs) / Median(emptyMs);
    state.counters["tickMs"] = tickCpu / std::max(1, frames);
    state.counters["renderCpu"] = renderCpu / std::max(1, frames);
    const double n = std::max(1, frames);
    state.counters["cachedFrames%"] = 100.0 * cached / n;
    state.counters["pannedFrames%"] = 100.0 * panned / n;
    state.counters["redrawnFrames%"] = 100.0 * rebuilt / n;
    state.counters["partlyRedrawn%"] = 100.0 * partial / n;
    state.counters["liveRenderers"] = live / n;
    state.counters["throws"] = play.throws();
    if (state.range(0) == 1) state.counters["score"] = static_cast<double>(play.bestScore());
    if (state.range(0) == 2) state.counters["metres"] = static_cast<double>(GamePlayDatas::lBestMeter);
}

}  // namespace

// 60 blocks: 1 440 frames, 24 s of play (several throws in every scene).
BENCHMARK(BM_PlayFrameRatio)
    ->ArgNames({"scene", "height", "pan"})
    ->ArgsProduct({{0, 1, 2, 3}, {720, 1080}, {1}})
    ->Args({1, 720, 0})  // what the panning picture saves
    ->Args({2, 720, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60);
BENCHMARK_MAIN();
