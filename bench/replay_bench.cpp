// Re-simulating a replay against real time: a 2-minute Arcade run, thrown
// every four seconds, verified in-process as --verify and the game services
// do. Reports the run's length, its bytes and the speed-up over real time.
#include <benchmark/benchmark.h>

#include "content/replay/GameSession.h"
#include "content/replay/ReplayRun.h"

namespace {

constexpr double kRunSeconds = 120;

// The scoring drag of the scene tests, every four seconds.
std::vector<eng::ScriptEvent> Throws() {
    std::string text;
    for (double t = 2.7; t < kRunSeconds - 1; t += 4.0) {
        const double p[][2] = {
            {0.86, 0.12}, {0.834017, 0.186344}, {0.808034, 0.252687}, {0.782051, 0.319031}, {0.756068, 0.385375}};
        text += std::to_string(t) + " press 0.86 0.12\n";
        for (int i = 1; i < 5; ++i)
            text += std::to_string(t + i / 60.0) + " move " + std::to_string(p[i][0]) + " " + std::to_string(p[i][1]) +
                    "\n";
        text += std::to_string(t + 6 / 60.0) + " release 0.756068 0.385375\n";
    }
    return eng::ScriptedInput::Parse(text).events;
}

const std::vector<uint8_t>& ArcadeRun() {
    static const std::vector<uint8_t> bytes = [] {
        const eng::Log::ThreadMute mute;
        return content::RecordHeadlessSession("PlayArcade", 3, Throws(), static_cast<int>(kRunSeconds * 60));
    }();
    return bytes;
}

void BM_VerifyArcadeRun(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = ArcadeRun();
    content::VerifyResult r;
    for (auto _ : state) {
        r = content::VerifyReplay(bytes);
        benchmark::DoNotOptimize(r.status);
    }
    if (r.status != content::VerifyStatus::Match) state.SkipWithError(r.Reason().c_str());
    state.counters["run_s"] = kRunSeconds;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["bytes_per_min"] = static_cast<double>(bytes.size()) * 60 / kRunSeconds;
    state.counters["score"] = static_cast<double>(r.Simulated(content::claim::kArcadeScore));
    // Real seconds of play per second of verifying.
    state.counters["x_real_time"] = benchmark::Counter(kRunSeconds * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyArcadeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
