// Cost of one arena frame: the frame tick with its physics ticks, on the full "Game0" scene with
// every creature moving (the bots by their own goals, the player by the autopilot). The counters
// give the frame's mean wall time and its share of a 60 Hz frame (16.7 ms). Then whole rounds of
// the balancing simulator on one and on eight threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/simulator.h"
#include "game/arena/creatures/autopilot.h"
#include "game/arena/round/game_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {

constexpr double kFrame60HzMs = 1000.0 / 60.0;
// Game seconds played before measuring, so that pickups, bot goals and contacts are under way.
constexpr float kWarmUpSeconds = 3.0f;
// A round is started afresh after this many game seconds, or when it has ended, so that the
// measured frames keep a full arena.
constexpr double kRoundSeconds = 30.0;

struct Arena {
    std::unique_ptr<platform::Engine> engine;
    platform::Ref<GameManager> gm;
    double startedAt = 0.0;

    void start(std::uint64_t seed) {
        platform::EngineOptions o;
        o.seed = seed;
        engine = std::make_unique<platform::Engine>(o);
        platform::World& w = engine->world();
        w.loadSceneNow("Game0");
        gm = w.findComponent<GameManager>()->ref<GameManager>();
        // The skill panel would freeze the round at every level-up of the player.
        gm->ShowLevelSkills = false;
        w.create("Autopilot").add<Autopilot>();
        engine->runFor(kWarmUpSeconds);
        startedAt = w.time().time;
    }
    bool stale() const {
        return !gm || gm->gameFinished || engine->world().time().time - startedAt > kRoundSeconds;
    }
};

void BM_ArenaFrame(benchmark::State& state) {
    Arena arena;
    std::uint64_t seed = 1;
    arena.start(seed);
    double measuredMs = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (arena.stale()) {
            state.PauseTiming();
            arena.start(++seed);
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        arena.engine->step();
        measuredMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        ++frames;
    }
    const double meanMs = frames > 0 ? measuredMs / static_cast<double>(frames) : 0.0;
    state.counters["frame_ms"] = meanMs;
    state.counters["share_of_60Hz"] = meanMs / kFrame60HzMs;
    state.counters["objects"] = static_cast<double>(arena.engine->world().objectCount());
}

/// The best ratio eight jobs can reach over one with eight free cores: rounds handed out in
/// order, each to the first job that is free, taking as long as they took on one thread.
double balanceBound(const std::vector<double>& roundSeconds, int jobs) {
    std::vector<double> busyUntil(static_cast<std::size_t>(jobs), 0.0);
    double total = 0.0;
    for (double s : roundSeconds) {
        *std::min_element(busyUntil.begin(), busyUntil.end()) += s;
        total += s;
    }
    const double span = *std::max_element(busyUntil.begin(), busyUntil.end());
    return span > 0.0 ? total / span : 0.0;
}

/// Whole rounds as the balancing simulator plays them (start-up, menu, arena, end panel), on one
/// thread and then on eight, in the same run: simulated round time over computer time, and the
/// rounds per second of eight jobs against one. The counters that explain that ratio on a shared
/// machine: the bound the rounds' lengths set (`jobs8_bound`), the processor time a round takes
/// with eight jobs against one (`cpu_8_vs_1`, the cost of the jobs sharing the machine's caches,
/// memory and allocator), the cores the eight jobs were given (`cores_used_8`) and the machine's
/// load average when the run ended.
void BM_WholeRounds(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 48;
    constexpr int kJobs = 8;
    // As in the simulator's runs: only warnings and errors reach the console.
    platform::log::setConsoleLevel(platform::LogLevel::Warn);
    struct Side {
        double seconds = 0.0;      // wall time
        double gameSeconds = 0.0;  // simulated
        double cpuSeconds = 0.0;   // processor time of the rounds
        std::vector<double> roundSeconds;
    };
    auto play = [](int jobs, Side& side) {
        SimulatorOptions o;
        o.rounds = kRounds;
        o.seed = 1;
        o.jobs = jobs;
        o.progress = false;
        SimulatorReport report;
        const auto t0 = Clock::now();
        runSimulator(o, report);
        side.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        for (const SimulatedRound& r : report.rounds) {
            side.gameSeconds += r.result.seconds;
            side.cpuSeconds += r.computeSeconds;
            side.roundSeconds.push_back(r.computeSeconds);
        }
        return report.hash;
    };
    Side one, eight;
    bool sameHash = true;
    for (auto _ : state)
        sameHash = play(1, one) == play(kJobs, eight) && sameHash;
    const double n = double(state.iterations());
    state.counters["realtime_1_thread"] = one.gameSeconds / one.seconds;
    state.counters["rounds_per_s_1"] = kRounds * n / one.seconds;
    state.counters["rounds_per_s_8"] = kRounds * n / eight.seconds;
    state.counters["jobs8_vs_1"] = one.seconds / eight.seconds;
    state.counters["same_hash"] = sameHash ? 1.0 : 0.0;
    one.roundSeconds.resize(std::min<std::size_t>(one.roundSeconds.size(), kRounds));
    state.counters["jobs8_bound"] = balanceBound(one.roundSeconds, kJobs);
    state.counters["cpu_8_vs_1"] = one.cpuSeconds > 0.0 ? eight.cpuSeconds / one.cpuSeconds : 0.0;
    state.counters["cores_used_1"] = one.cpuSeconds / one.seconds;
    state.counters["cores_used_8"] = eight.cpuSeconds / eight.seconds;
    double load[1] = {0.0};
    if (::getloadavg(load, 1) == 1) state.counters["load_avg"] = load[0];
    platform::log::setConsoleLevel(platform::LogLevel::Info);
}

}  // namespace

BENCHMARK(BM_WholeRounds)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

BENCHMARK_MAIN();
