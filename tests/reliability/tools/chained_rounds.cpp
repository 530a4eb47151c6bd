// A long run: many headless arena rounds chained in one engine through the end panel's restart,
// watching the live objects and the memory held. Each round starts on a freshly loaded scene, so
// the object count at every round start must be the same; memory may settle but not climb. Under
// AddressSanitizer, run with a small quarantine (ASAN_OPTIONS=quarantine_size_mb=8) or freed
// memory held for use-after-free checks hides the figure.
//
//   chained_rounds [--rounds N] [--scene Game0] [--seed S] [--data-dir DIR]
//
// Exit status 0 when every round ended and the object count held, 1 otherwise.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/headless_host.h"
#include "app/headless_round.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {

/// Resident memory of this process, in KiB.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"chained_rounds: headless arena rounds chained in one process"};
    int rounds = 200;
    HeadlessRoundOptions round;
    round.endScreen = EndScreenChoice::Restart;
    round.seconds = 300.0;
    app.add_option("--rounds", rounds, "rounds to play")->check(CLI::PositiveNumber);
    app.add_option("--scene", round.scene, "the arena scene");
    app.add_option("--seed", round.engine.seed, "seed of the game's random source");
    app.add_option("--data-dir", round.engine.dataDir,
                   "folder of the stored settings (none: memory)");
    CLI11_PARSE(app, argc, argv);
    platform::log::setConsoleLevel(platform::LogLevel::Warn);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress lines show as they come, even in a file

    platform::Engine engine(round.engine);
    scriptHeadlessHost(engine);
    platform::World& world = engine.world();
    if (!world.loadSceneNow(round.scene)) {
        std::fprintf(stderr, "chained_rounds: no scene %s\n", round.scene.c_str());
        return 2;
    }
    std::size_t firstObjects = 0, lastObjects = 0;
    long firstKiB = 0, lastKiB = 0, warmKiB = 0;
    int unfinished = 0, wins = 0, changedCounts = 0;
    for (int i = 0; i < rounds; ++i) {
        const std::size_t objects = world.objectCount();
        if (i == 0) firstObjects = objects;
        if (objects != firstObjects) ++changedCounts;
        lastObjects = objects;
        HeadlessRoundResult result;
        if (!playHeadlessRound(engine, round, result)) {
            std::fprintf(stderr, "chained_rounds: %s holds no round\n", world.sceneName().c_str());
            return 2;
        }
        unfinished += !result.finished;
        wins += result.win;
        // The end panel restarts the arena; a round that did not end is restarted by hand.
        if (result.leftFor.empty()) world.loadSceneNow(round.scene);
        const long kib = residentKiB();
        if (i == 0) firstKiB = kib;
        if (i == std::min(9, rounds - 1)) warmKiB = kib;
        lastKiB = kib;
        if ((i + 1) % 25 == 0 || i + 1 == rounds)
            std::printf("round %d: objects at start %zu, resident %.1f MiB, %s\n", i + 1, objects,
                        kib / 1024.0, formatRoundResult(result).c_str());
    }
    const int warmRounds = std::min(10, rounds);
    std::printf(
        "chained_rounds: %d rounds (%d won, %d unfinished); objects at round start: first %zu, "
        "last %zu, %d rounds differed; resident memory after round 1: %.1f MiB, after round %d: "
        "%.1f MiB, after the last: %.1f MiB (%+.1f KiB a round after round %d)\n",
        rounds, wins, unfinished, firstObjects, lastObjects, changedCounts, firstKiB / 1024.0,
        warmRounds, warmKiB / 1024.0, lastKiB / 1024.0,
        rounds > warmRounds ? double(lastKiB - warmKiB) / (rounds - warmRounds) : 0.0, warmRounds);
    return unfinished == 0 && changedCounts == 0 ? 0 : 1;
}
