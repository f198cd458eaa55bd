// Frame and start-up cost of the GL backend, each measured next to its empty
// reference in the same run, alternating blocks so that a noisy machine
// loads both sides alike:
//   FrameRatio/animated  the demo scene ticked and drawn each frame (ball in
//                        flight, net, trail, bursts: the game's case), against
//                        clear-and-swap frames in the same window
//   FrameRatio/paused    the demo held at a busy moment (ball in the net,
//                        burst and pop-up showing): nothing moves
//   StartupRatio         window + renderer + demo scene built + first frame
//                        swapped, against SDL window + GL context + first
//                        clear swapped
// Counters: emptyMs and demoMs per frame (or start-up), ratio = demo / empty,
// renderCpu and swapCpu (ms of this thread's CPU in Render and in the swap:
// llvmpipe transforms vertices and bins triangles on the calling thread, so
// renderCpu adds to the frame in full), and the renderer's own figures for
// the last demo frame. The second
// argument of FrameRatio turns the still-background cache off (0) to show
// what it saves. Run under `xvfb-run -a -s "-screen 0 1280x720x24"` (or
// with SDL_VIDEODRIVER=offscreen); targets: ratio <= 2. SWISH_BENCH_MSAA=N
// multisamples the window (default 0, as the game); LP_NUM_THREADS limits
// llvmpipe's rasteriser threads (a 2-core machine: 2).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/demo/DemoScene.h"
#include "engine/gl/GL.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// CPU time of this thread: with LP_NUM_THREADS=0 llvmpipe rasterises on the
// calling thread, so this is the frame's whole work, untouched by whatever
// else the machine runs.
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

void ChooseVideoDriver() {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

GLWindowSettings BenchWindow() {
    GLWindowSettings s;
    s.vsync = false;  // measure the work, not the display's refresh
    if (const char* m = std::getenv("SWISH_BENCH_MSAA")) s.msaaSamples = std::atoi(m);
    return s;
}

void LoadDemo(World& world, float seconds, GLRenderer* renderer, GLWindow* window) {
    world.RegisterScene(content::kDemoScene, content::BuildDemoScene);
    world.LoadScene(content::kDemoScene);
    for (float t = 0; t < seconds; t += 1 / 60.0f) {
        world.Tick(1 / 60.0f);
        if (renderer) renderer->Render(world), window->Swap();
    }
}

// range(0): 1 animated, 0 paused; range(1): 1 still-background cache on, 0 off.
void BM_FrameRatio(benchmark::State& state) {
    ChooseVideoDriver();
    auto made = GLWindow::Create(BenchWindow());
    if (!made) {
        state.SkipWithError(made.message.c_str());
        return;
    }
    GLWindow& window = *made.window;
    const bool animated = state.range(0) != 0;
    GLRendererDef def;
    def.cacheStatic = state.range(1) != 0;
    GLRenderer renderer(window, {}, def);
    World world;
    window.SyncScreen(world);
    LoadDemo(world, animated ? 0.1f : 2.35f, &renderer, &window);
    // A shot takes 3.2 s; blocks of 24 frames cover it in 8 iterations, so
    // the mean includes every moment of the cycle (rest, throw, basket).
    constexpr int kBlock = 24;
    std::vector<double> emptyMs, demoMs;
    double tickMs = 0, emptyCpu = 0, demoCpu = 0, renderMs = 0, swapMs = 0;
    int cached = 0, repaired = 0, live = 0, frames = 0;
    double repairedPixels = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = ThreadMs();
        for (int i = 0; i < kBlock; ++i) {
            renderer.Clear({0.07f, 0.07f, 0.12f, 1});
            window.Swap();
        }
        glFinish();
        emptyMs.push_back(Ms(t0, Clock::now()) / kBlock);
        emptyCpu += ThreadMs() - c0;
        double demo = 0;
        for (int i = 0; i < kBlock; ++i) {
            if (animated) {
                const auto s = Clock::now();
                world.Tick(1 / 60.0f);
                tickMs += Ms(s, Clock::now());
            }
            const auto s = Clock::now();
            const double c = ThreadMs();
            renderer.Render(world);
            const double c1 = ThreadMs();
            renderMs += c1 - c;
            window.Swap();
            if (i == kBlock - 1) glFinish();
            swapMs += ThreadMs() - c1;
            demo += Ms(s, Clock::now());
            demoCpu += ThreadMs() - c;
            cached += renderer.stats().cacheUsed ? 1 : 0;
            repaired += renderer.stats().pictureRepaired ? 1 : 0;
            repairedPixels += static_cast<double>(renderer.stats().repairedPixels);
            live += renderer.stats().liveRenderers;
            ++frames;
        }
        demoMs.push_back(demo / kBlock);
    }
    // Means over the whole shot cycle; on a busy machine the medians of the
    // blocks are steadier, and both are reported.
    state.counters["emptyMs"] = Mean(emptyMs);
    state.counters["demoMs"] = Mean(demoMs);
    state.counters["ratio"] = Mean(demoMs) / Mean(emptyMs);
    state.counters["ratioMedian"] = Median(demoMs) / Median(emptyMs);
    state.counters["cpuRatio"] = demoCpu / emptyCpu;
    state.counters["renderCpu"] = renderMs / frames, state.counters["swapCpu"] = swapMs / frames;
    if (animated) state.counters["tickMs"] = tickMs / frames;
    state.counters["cachedFrames%"] = 100.0 * cached / std::max(1, frames);
    // Frames drawn over the one the window kept, and the share of the
    // window copied back from the picture in them.
    state.counters["repairedFrames%"] = 100.0 * repaired / std::max(1, frames);
    state.counters["repairedArea%"] = 100.0 * repairedPixels / std::max(1, repaired) /
                                      (double(window.drawableWidth()) * window.drawableHeight());
    state.counters["liveRenderers"] = static_cast<double>(live) / std::max(1, frames);
}

double StartupEmpty() {
    const auto t0 = Clock::now();
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) return -1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    const double ms = Ms(t0, Clock::now());
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return ms;
}

double StartupDemo() {
    const auto t0 = Clock::now();
    SDL_Init(SDL_INIT_VIDEO);
    double ms = -1;
    {
        auto made = GLWindow::Create(BenchWindow());
        if (!made) return -1;
        GLRenderer renderer(*made.window);
        World world;
        made.window->SyncScreen(world);
        world.RegisterScene(content::kDemoScene, content::BuildDemoScene);
        world.LoadScene(content::kDemoScene);
        world.Tick(1 / 60.0f);
        renderer.Render(world);
        made.window->Swap();
        glFinish();
        ms = Ms(t0, Clock::now());
    }
    SDL_Quit();
    return ms;
}

void BM_StartupRatio(benchmark::State& state) {
    ChooseVideoDriver();
    double empty = 0, demo = 0;
    int n = 0;
    for (auto _ : state) {
        const double e = StartupEmpty(), d = StartupDemo();
        if (e < 0 || d < 0) {
            state.SkipWithError("no GL context");
            return;
        }
        empty += e, demo += d, ++n;
    }
    state.counters["emptyMs"] = empty / n;
    state.counters["demoMs"] = demo / n;
    state.counters["ratio"] = demo / empty;
}

}  // namespace

BENCHMARK(BM_FrameRatio)
    ->ArgNames({"animated", "cache"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(24);
BENCHMARK(BM_StartupRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK_MAIN();
