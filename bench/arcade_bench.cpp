// The Arcade run headless, as `swish --headless --scene PlayArcade` runs it:
//  - BM_ArcadeFullRun: one whole run of scripted throws (lobs into rim 1
//    while they are given back, then short throws until the supply is out),
//    reported as simulated seconds per wall second (target >= 300x).
//  - BM_ArcadeRetryLoop/N: N runs in one process through the end panel's
//    Retry (N = 300), with the resident memory and the heap in use after the
//    10th, 50th, 100th, 200th and 300th run: the pool, materials, sounds and
//    scene loads must not grow them.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "content/Scenes.h"
#include "content/arcade/ArcadeScene.h"
#include "engine/cloth/Cloth.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/arcade/ThrowBall.h"
#include "game/frontend/SceneGlobal.h"
#include "game/shared/GamePlayDatas.h"

namespace {

using namespace eng;
constexpr float kDt = 1.0f / 60;
constexpr float kStep = 0.02f, kG = 9.81f, kForcePerDrag = 1.32f;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes malloc counts as in use (main arena and large mappings): unlike the
// resident size, free pages the allocator keeps do not hide a leak or make
// one up. Chunks parked in glibc's per-thread cache count as in use, so this
// may still creep by a few tens of kilobytes while that cache fills (run with
// GLIBC_TUNABLES=glibc.malloc.tcache_count=0 to see it without them).
double HeapInUseMegabytes() {
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
}

class Run {
public:
    explicit Run(const std::string& dir) {
        Log::SetStderr(false);
        Random::Seed(11);
        content::RegisterScenes(world);
        // As `swish --headless`: nothing is drawn, so the nets are not stepped.
        world.System<ClothSystem>().SetSimulated(false);
        services = content::InstallServices(world, {dir, true});
        ads = &world.System<LocalAdNetwork>();
        world.LoadScene(content::arcade::kSceneName);
    }
    ~Run() {
        services.Shutdown();
        Log::SetStderr(true);
    }
    void Frame() {
        if (suspension.Update(world, *ads)) RunSuspendedFrame(world, kDt);
        else world.Tick(kDt);
    }
    template <class P>
    bool Until(P pred, double seconds) {
        const double end = world.time().unscaledTime + seconds;
        while (world.time().unscaledTime < end) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    ThrowBall& t() { return *ThrowBall::_instance; }
    void Drag(Vector2 drag) {
        Camera* cam = Camera::main(world);
        Input& in = world.System<Input>();
        const Vector2 p0 = in.ViewportToScreen({0.86f, 0.12f});
        const Vector3 w0 = cam->ScreenToWorldPoint(Vector3(p0, 0));
        const Vector3 wx = cam->ScreenToWorldPoint(Vector3(p0 + Vector2(1, 0), 0)) - w0;
        const Vector3 wy = cam->ScreenToWorldPoint(Vector3(p0 + Vector2(0, 1), 0)) - w0;
        const float det = wx.x * wy.y - wx.y * wy.x;
        const Vector2 p1 = p0 + Vector2((drag.x * wy.y - drag.y * wy.x) / det, (wx.x * drag.y - wx.y * drag.x) / det);
        in.Queue(InputEvent::MouseDown(p0));
        Frame();
        in.Queue(InputEvent::MouseMove(p1));
        Frame();
        Frame();
        in.Queue(InputEvent::MouseUp(p1));
        Frame();
    }
    // A lob into rim 1's mouth, descending at about 60 degrees.
    void LobIntoRimOne() {
        const Vector3 from = t().objNewBall ? t().objNewBall->transform()->position() : t().vecCreateBallPos;
        const Vector3 to = content::arcade::DescribeCourt(world).rims[0].mouth;
        for (int n = 60; n < 300; ++n) {
            const float s = n * kStep;
            const Vector2 v((to.x - from.x) / s, (to.y - from.y + kG * kStep * kStep * n * (n + 1) * 0.5f) / s);
            const float angle = std::atan2(-(v.y - kG * kStep * n), std::fabs(v.x));
            if (angle > 1.05f || glm::length(v) > 0.95f * GamePlayDatas::fThrowMaxPower * kForcePerDrag) {
                Drag(v / kForcePerDrag);
                return;
            }
        }
    }
    // Plays until the end panel: `lobs` lobs into rim 1, then short throws.
    void PlayToTheEnd(int lobs) {
        int thrown = 0;
        while (!GamePlayDatas::bGameOver) {
            if (!Until([this] { return GamePlayDatas::bGameOver || t().bCanThrow; }, 20)) break;
            if (GamePlayDatas::bGameOver) break;
            for (int i = 0; i < 60; ++i) Frame();  // the camera settles on the new ball
            if (thrown++ < lobs && t().objNewBall) LobIntoRimOne();
            else Drag({-2.3f, 1.5f});
        }
    }
    void Retry() {
        const auto at = world.System<UiSystem>().ButtonCentreViewport("btnRetry");
        if (!at) return;
        Input& in = world.System<Input>();
        Ref<ThrowBall> old(&t());
        in.Queue(InputEvent::MouseDown(in.ViewportToScreen(*at)));
        Frame();
        in.Queue(InputEvent::MouseUp(in.ViewportToScreen(*at)));
        Until([&] { return !old && ThrowBall::_instance && ThrowBall::_instance->bCanThrow; }, 30);
    }

    World world;
    content::GameServices services;
    LocalAdNetwork* ads = nullptr;
    AdSuspension suspension;
};

std::string TempDir(const char* name) {
    auto p = std::filesystem::temp_directory_path() / (std::string("swish-bench-") + name + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

void BM_ArcadeFullRun(benchmark::State& state) {
    const std::string dir = TempDir("full");
    double simulated = 0;
    int64_t score = 0;
    for (auto _ : state) {
        Run run(dir);
        run.PlayToTheEnd(12);
        simulated += run.world.time().unscaledTime;
        score = GamePlayDatas::lScore;
    }
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_s_per_run"] = simulated / static_cast<double>(state.iterations());
    state.counters["score"] = static_cast<double>(score);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ArcadeFullRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ArcadeRetryLoop(benchmark::State& state) {
    const std::string dir = TempDir("retry");
    const int runs = static_cast<int>(state.range(0));
    // SWISH_BENCH_CURVE=1 prints the resident size and the heap in use after
    // every run to stderr, to tell a steady leak from allocator noise.
    const bool curve = std::getenv("SWISH_BENCH_CURVE") != nullptr;
    constexpr int kMarks[] = {10, 50, 100, 200, 300};
    double rss[std::size(kMarks)] = {}, heap[std::size(kMarks)] = {}, simulated = 0;
    for (auto _ : state) {
        SceneGlobal::STR_LOADSCENE.clear();
        Run run(dir);
        for (int i = 1; i <= runs; ++i) {
            run.PlayToTheEnd(2);
            for (size_t m = 0; m < std::size(kMarks); ++m)
                if (i == kMarks[m]) {
                    rss[m] = ResidentMegabytes();
                    heap[m] = HeapInUseMegabytes();
                }
            if (curve)
                std::fprintf(stderr, "run %d rss_mb %.3f heap_mb %.3f\n", i, ResidentMegabytes(), HeapInUseMegabytes());
            if (i < runs) run.Retry();
        }
        simulated += run.world.time().unscaledTime;
    }
    size_t reached = 0;
    for (; reached < std::size(kMarks) && kMarks[reached] <= runs; ++reached) {
        state.counters["rss_mb_run" + std::to_string(kMarks[reached])] = rss[reached];
        state.counters["heap_mb_run" + std::to_string(kMarks[reached])] = heap[reached];
    }
    // Growth of the heap in use per run after the first ten, kilobytes.
    if (reached > 1) {
        const size_t last = reached - 1;
        state.counters["heap_kb_per_run"] = (heap[last] - heap[0]) * 1024 / (kMarks[last] - kMarks[0]);
    }
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ArcadeRetryLoop)->Arg(300)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
