// How much faster than real time the headless frame loop runs the engine test
// scene (floor, a ball thrown on a timer, a trigger): the target is >= 500x.
#include <benchmark/benchmark.h>

#include "content/enginetest/EngineTestScene.h"
#include "engine/scene/Scene.h"

namespace {

void BM_HeadlessEngineTestScene(benchmark::State& state) {
    const double simSeconds = 60;
    const float dt = 1.0f / 60;
    double simulated = 0;
    for (auto _ : state) {
        eng::World world;
        world.RegisterScene(content::kEngineTestScene, content::BuildEngineTestScene);
        world.LoadScene(content::kEngineTestScene);
        for (int i = 0; i < static_cast<int>(simSeconds * 60); ++i) world.Tick(dt);
        simulated += simSeconds;
        benchmark::DoNotOptimize(world.time().frameCount);
    }
    // Simulated seconds per wall second = times faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessEngineTestScene)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
