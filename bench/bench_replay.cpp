// Replays: how fast a recorded round plays back headless against the same round played live by
// the autopilot (both are whole rounds in a fresh engine, so the ratio is side by side in one run),
// and how many bytes a minute of play takes on disk: the autopilot's input, and a worst case where
// the pointer moves and the frame time changes on every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <random>

#include "app/headless_round.h"
#include "app/replay_player.h"
#include "game/common/replay_store.h"

namespace {

constexpr std::uint64_t kSeed = 3;

struct Recorded {
    Replay replay;
    std::size_t bytes = 0;
};

// One autopiloted round of `scene`, recorded through the replay folder as the game does it.
const Recorded& recorded(const std::string& scene) {
    static std::map<std::string, Recorded> cache;
    auto it = cache.find(scene);
    if (it != cache.end()) return it->second;
    const auto dir = std::filesystem::temp_directory_path() / ("arena-bench-replay-" + scene);
    std::filesystem::remove_all(dir);
    HeadlessRoundOptions o;
    o.scene = scene;
    o.engine.seed = kSeed;
    o.autoplay = true;
    o.replayFolder = dir.string();
    HeadlessRoundResult result;
    runHeadlessRound(o, result);
    Recorded r;
    std::string error;
    const std::string path = ReplayStore(dir.string()).path(1);
    readReplayFile(path, r.replay, error);
    r.bytes = std::filesystem::file_size(path);
    std::filesystem::remove_all(dir);
    return cache.emplace(scene, std::move(r)).first->second;
}

void report(benchmark::State& state, double gameSeconds) {
    state.counters["game_s_per_real_s"] =
        benchmark::Counter(gameSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LiveRound(benchmark::State& state, const char* scene) {
    const Recorded& r = recorded(scene);
    for (auto _ : state) {
        HeadlessRoundOptions o;
        o.scene = scene;
        o.engine.seed = kSeed;
        o.autoplay = true;
        HeadlessRoundResult result;
        runHeadlessRound(o, result);
        benchmark::DoNotOptimize(result.place);
    }
    report(state, r.replay.result.seconds);
}

void BM_ReplayedRound(benchmark::State& state, const char* scene) {
    const Recorded& r = recorded(scene);
    for (auto _ : state) {
        std::string out, problem;
        if (playReplayHeadless(r.replay, out, problem) != 0) state.SkipWithError(problem.c_str());
    }
    report(state, r.replay.result.seconds);
    state.counters["bytes_per_minute"] = double(r.bytes) * 60.0 / r.replay.result.seconds;
    state.counters["file_bytes"] = double(r.bytes);
}

// A minute at 60 frames a second with a new pointer position and frame time on every frame: what
// a mouse-steering player costs at most.
void BM_EncodeBusyMinute(benchmark::State& state) {
    Replay busy = recorded("Game0").replay;
    busy.frames.clear();
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> jitter(-0.002f, 0.002f);
    for (int i = 0; i < 3600; ++i) {
        ReplayFrame f;
        f.input.dt = 1.0f / 60.0f + jitter(rng);
        f.input.held = true;
        f.input.position = {400.0f + float(i % 97), 500.0f - float(i % 89)};
        busy.frames.push_back(f);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = encodeReplay(busy).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_minute"] = double(bytes);
}

BENCHMARK_CAPTURE(BM_LiveRound, grass, "Game0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayedRound, grass, "Game0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveRound, sand, "Game1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayedRound, sand, "Game1")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBusyMinute)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
