// Start-up of the game to the first frame of the main menu, next to an empty
// SDL + GL window in the same run:
//   StartupEmpty      SDL window + GL context + first clear swapped
//   StartupMainCold   what `swish` does from nothing to the first frame of
//                     "Main" drawn and swapped: window, renderer, world,
//                     scenes, services (save store, audio, advert overlay),
//                     "Start", its asynchronous load of "Main" (the first
//                     iteration of the process, which synthesises the clips)
//   StartupMain       the same again, with the clip bank already made
// Run under `xvfb-run -a -s "-screen 0 1280x720x24"` (or with
// SDL_VIDEODRIVER=offscreen); target: StartupMainCold <= 2 x StartupEmpty.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "engine/gl/GL.h"

namespace {

using namespace eng;

void ChooseDrivers() {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetStderr(false);
}

void BM_StartupEmpty(benchmark::State& state) {
    ChooseDrivers();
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

void BM_StartupMain(benchmark::State& state) {
    ChooseDrivers();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "swish-bench-startup";
    int frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);  // a first start: the record is made too
        SDL_Init(SDL_INIT_VIDEO);
        {
            GLWindowSettings ws;
            ws.vsync = false;  // measure the work, not the display's refresh
            auto made = GLWindow::Create(ws);
            if (!made) {
                state.SkipWithError(made.message.c_str());
                break;
            }
            GLRenderer renderer(*made.window);
            World world;
            made.window->SyncScreen(world);
            content::RegisterScenes(world);
            content::GameServices services = content::InstallServices(world, {dir.string(), false});
            world.LoadScene(content::kStartScene);
            frames = 0;
            bool mainDrawn = false;
            while (!mainDrawn && frames < 100) {
                world.Tick(1 / 60.0f);
                renderer.Render(world);
                made.window->Swap();
                ++frames;
                mainDrawn = world.activeSceneName() == "Main";
            }
            glFinish();
            if (!mainDrawn) state.SkipWithError("Main was not reached");
            state.PauseTiming();  // tear-down is not start-up
            services.Shutdown();
        }
        SDL_Quit();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_StartupEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_StartupMain)->Name("BM_StartupMainCold")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StartupMain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK_MAIN();
