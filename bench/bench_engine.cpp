// Engine overhead: one frame of 1,000 active objects with 3 ticking components each.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"

using namespace platform;

namespace {

struct Idle : Component {
    int ticks = 0;
    void fixedUpdate() override { benchmark::DoNotOptimize(ticks); }
    void update() override { ++ticks; }
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    World world;
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        GameObject& g = world.create("o");
        g.add<Idle>();
        g.add<Idle>();
        g.add<Idle>();
    }
    world.step(1.0f / 60.0f);
    for (auto _ : state) world.step(1.0f / 60.0f);
    // About 5 of 6 frames at 60 Hz hold one 0.02 s physics step.
    state.counters["component_ticks_per_frame"] = objects * 3;
    state.counters["ns_per_component_tick"] = benchmark::Counter(
        double(state.iterations()) * objects * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
