// Engine overhead: one frame of 1,000 active objects with 3 ticking components each; the latency
// of one committed stored-settings write on a real file; and the game thread's time in a write,
// median and 99th percentile, with another writer keeping the disk busy, for a store that commits
// in the call against one that commits in the background.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

/// Keeps the disk of `dir` busy: appends a megabyte at a time and syncs it, until destroyed.
class BusyDisk {
  public:
    explicit BusyDisk(const std::string& dir) {
        thread_ = std::thread([this, file = dir + "/busy.bin"] {
            const std::vector<char> chunk(1 << 20, 'b');
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) return;
            for (int n = 0; !stop_; ++n) {
                if (n % 64 == 0) ::ftruncate(fd, 0);  // a bounded file, written over and over
                if (::write(fd, chunk.data(), chunk.size()) < 0) break;
                ::fdatasync(fd);
            }
            ::close(fd);
        });
    }
    ~BusyDisk() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The game's thread in one stored-settings write on a busy disk: the call, and for the
// background store the frame's taking in of outcomes. Writes come as fast as the game can make
// them, more often than any game would, so the writer groups many into one transaction.
void BM_SettingsWriteOnBusyDisk(benchmark::State& state, bool background) {
    std::string dir = (std::filesystem::temp_directory_path() / "bench-busy-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        BusyDisk busy(dir);
        auto store = background ? SettingsStore::openInBackground(dir + "/settings.db")
                                : SettingsStore::open(dir + "/settings.db");
        std::vector<double> micros;
        std::int32_t gold = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            const bool taken = store->setInt("Gold", ++gold);
            store->collectOutcomes();
            const auto t1 = std::chrono::steady_clock::now();
            if (!taken) state.SkipWithError("write failed");
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        if (!store->flush()) state.SkipWithError("a write was not saved");
        std::sort(micros.begin(), micros.end());
        if (!micros.empty()) {
            state.counters["median_us"] = micros[micros.size() / 2];
            state.counters["p99_us"] =
                micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_SettingsWriteOnBusyDisk, committing, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(BM_SettingsWriteOnBusyDisk, background, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
