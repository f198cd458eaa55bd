// Frame and start-up cost of the GL backend, each next to its empty
// reference in the same run:
//   DemoFrame      the demo scene drawn and swapped (world paused at a busy moment)
//   DemoFrameSim   the same with the world ticked each frame (physics, cloth, particles)
//   EmptyFrame     clear and swap, nothing else
//   StartupDemo    window + renderer + demo scene built + first frame swapped
//   StartupEmpty   SDL window + GL context + first clear swapped
// Run under `xvfb-run -a -s "-screen 0 1280x720x24"` (or with
// SDL_VIDEODRIVER=offscreen); targets: DemoFrame <= 2 x EmptyFrame and
// StartupDemo <= 2 x StartupEmpty. SWISH_BENCH_MSAA=N sets the window's
// multisampling (default 4, as the game); LP_NUM_THREADS limits llvmpipe's
// rasteriser threads (a 2-core machine: 2).
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include <benchmark/benchmark.h>

#include "content/demo/DemoScene.h"
#include "engine/gl/GL.h"

namespace {

using namespace eng;

void ChooseVideoDriver() {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

GLWindowSettings BenchWindow() {
    GLWindowSettings s;
    s.vsync = false;  // measure the work, not the display's refresh
    if (const char* m = std::getenv("SWISH_BENCH_MSAA")) s.msaaSamples = std::atoi(m);
    return s;
}

std::unique_ptr<GLWindow> OpenWindow(benchmark::State& state) {
    ChooseVideoDriver();
    auto made = GLWindow::Create(BenchWindow());
    if (!made) state.SkipWithError(made.message.c_str());
    return std::move(made.window);
}

void LoadDemo(World& world, float seconds) {
    world.RegisterScene(content::kDemoScene, content::BuildDemoScene);
    world.LoadScene(content::kDemoScene);
    for (float t = 0; t < seconds; t += 1 / 60.0f) world.Tick(1 / 60.0f);
}

void BM_EmptyFrame(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    GLRenderer renderer(*window);
    for (auto _ : state) {
        renderer.Clear({0.07f, 0.07f, 0.12f, 1});
        window->Swap();
    }
    glFinish();
}

void BM_DemoFrame(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    GLRenderer renderer(*window);
    World world;
    window->SyncScreen(world);
    LoadDemo(world, 2.35f);  // ball in the net, burst and pop-up showing
    for (auto _ : state) {
        renderer.Render(world);
        window->Swap();
    }
    glFinish();
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["quads"] = renderer.stats().batchedQuads;
}

void BM_DemoFrameSim(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    GLRenderer renderer(*window);
    World world;
    window->SyncScreen(world);
    LoadDemo(world, 0.1f);
    for (auto _ : state) {
        world.Tick(1 / 60.0f);
        renderer.Render(world);
        window->Swap();
    }
    glFinish();
}

void BM_StartupEmpty(benchmark::State& state) {
    ChooseVideoDriver();
    for (auto _ : state) {
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
        if (!ctx) {
            state.SkipWithError("no GL context");
            break;
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        glFinish();
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        SDL_Quit();
    }
}

void BM_StartupDemo(benchmark::State& state) {
    ChooseVideoDriver();
    for (auto _ : state) {
        SDL_Init(SDL_INIT_VIDEO);
        {
            auto made = GLWindow::Create(BenchWindow());
            if (!made) {
                state.SkipWithError(made.message.c_str());
                break;
            }
            GLRenderer renderer(*made.window);
            World world;
            made.window->SyncScreen(world);
            world.RegisterScene(content::kDemoScene, content::BuildDemoScene);
            world.LoadScene(content::kDemoScene);
            world.Tick(1 / 60.0f);
            renderer.Render(world);
            made.window->Swap();
            glFinish();
        }
        SDL_Quit();
    }
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DemoFrameSim)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartupEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_StartupDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK_MAIN();
