// The same seeds give the same rounds, event for event, on every build and every processor. The
// values below are the event hashes of a fixed set of rounds as this version of the game plays
// them.
//
// When to update them: only for a deliberate change of rules or scene values (balance, a new
// pickup, a changed timer) or a deliberate fix of determinism itself (the same rounds on every
// processor), in the same commit as that change and with the new balancing summary in its
// message. A change that is not meant to alter play (a refactoring, speed work) must leave them
// as they are: if it does not, it changed the game.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "app/simulator.h"

namespace {

struct PinnedRun {
    const char* scene;
    std::uint64_t seed;
    int rounds;
    std::uint64_t hash;
};

constexpr PinnedRun kPinned[] = {
    {"Game0", 1, 3, 0x0ef3ffa2d7ff7d83},
    {"Game1", 1, 3, 0x68b14f4525247eac},
};

}  // namespace

TEST(Determinism, FixedRoundsKeepTheirPinnedEventHash) {
    for (const PinnedRun& pinned : kPinned) {
        SCOPED_TRACE(pinned.scene);
        SimulatorOptions options;
        options.scene = pinned.scene;
        options.seed = pinned.seed;
        options.rounds = pinned.rounds;
        options.roundLimit = 300.0;
        options.progress = false;
        SimulatorReport report;
        ASSERT_TRUE(runSimulator(options, report));
        std::printf("determinism: %s seed %" PRIu64 " rounds %d hash %016" PRIx64 "\n",
                    pinned.scene, pinned.seed, pinned.rounds, report.hash);
        EXPECT_EQ(report.hash, pinned.hash)
            << "the rounds play differently: see the top of this file for when to update";
    }
}
