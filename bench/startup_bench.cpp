// Start-up of the game as a player meets it: `swish` started as a process
// until it has shown the first frame of the main menu ("Main" is loaded
// asynchronously by the start-up scene, so that is frame 2; the game logs
// "first frame of Main" once it is presented), against a process that opens
// an empty SDL window with an OpenGL context, clears, swaps and says so.
// Both run alternately in one benchmark, so a busy machine weighs on both
// alike; both include process start and dynamic linking. Target: ratio <= 2.
//
// Run under `xvfb-run -a -s "-screen 0 1280x720x24"`. The game is found
// beside this program's build (../app/swish) or at $SWISH_BIN. Audio uses
// SDL's dummy driver and the save store a fresh temporary directory.
#include <SDL.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The reference process: what any SDL + GL program pays to show a frame.
int EmptyWindowMain() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow(
        "empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    std::fprintf(stderr, "first frame of empty\n");
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string SwishPath() {
    if (const char* p = std::getenv("SWISH_BIN")) return p;
    return (std::filesystem::path(SelfPath()).parent_path().parent_path() / "app" / "swish").string();
}

// Wall time from the spawn of a process to its stderr line "first frame of
// <marker>" (the frame is on screen then), or -1 if it never came or the
// process did not exit cleanly. What happens after that frame (saving,
// closing the audio device) is not start-up and is not counted.
double RunMs(const std::vector<std::string>& args, const std::string& marker) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    const std::string want = "first frame of " + marker;
    std::string seen;
    double ms = -1;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        seen.append(buf, static_cast<size_t>(n));
        if (ms < 0 && seen.find(want) != std::string::npos)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ms;
}

void BM_SwishToMainMenu(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string swish = SwishPath();
    if (!std::filesystem::exists(swish)) {
        state.SkipWithError(("no game at " + swish + " (set SWISH_BIN)").c_str());
        return;
    }
    const std::string dataDir = (std::filesystem::temp_directory_path() / "swish_startup_bench").string();
    std::filesystem::remove_all(dataDir);
    const std::vector<std::string> game = {swish, "--frames", "2", "--data-dir", dataDir};
    const std::vector<std::string> empty = {SelfPath(), "--empty-window"};
    // One run of each first: the page cache holds both programs' libraries.
    if (RunMs(game, "Main") < 0 || RunMs(empty, "empty") < 0) {
        state.SkipWithError("a process failed (is there a display? run under xvfb-run -a)");
        return;
    }
    std::vector<double> g, e;
    for (auto _ : state) {
        e.push_back(RunMs(empty, "empty"));
        g.push_back(RunMs(game, "Main"));
        if (e.back() < 0 || g.back() < 0) {
            state.SkipWithError("a process failed");
            return;
        }
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    double gs = 0, es = 0;
    for (double x : g) gs += x;
    for (double x : e) es += x;
    state.counters["emptyMs"] = es / e.size();
    state.counters["swishMs"] = gs / g.size();
    state.counters["ratio"] = gs / es;
    state.counters["ratioMedian"] = median(g) / median(e);
    std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_SwishToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0) return EmptyWindowMain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
