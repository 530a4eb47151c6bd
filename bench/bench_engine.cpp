// Engine overhead: one frame of 1,000 active objects with 3 ticking components each; the latency
// of one committed stored-settings write on a real file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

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
    for (auto _ : state)
        world.step(1.0f / 60.0f);
    // About 5 of 6 frames at 60 Hz hold one 0.02 s physics step.
    state.counters["component_ticks_per_frame"] = objects * 3;
    state.counters["ns_per_component_tick"] =
        benchmark::Counter(double(state.iterations()) * objects * 3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000);

// One setInt on a file store: a WAL append and its sync, as a gold payout does at round end.
// Real time, since the call mostly waits for the disk.
void BM_SettingsWriteToFile(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "bench-settings-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        auto store = SettingsStore::open(dir + "/settings.db");
        std::int32_t gold = 0;
        for (auto _ : state)
            if (!store->setInt("Gold", ++gold)) state.SkipWithError("write failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWriteToFile)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
