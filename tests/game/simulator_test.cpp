// The balancing simulator plays whole rounds through the menus and pins them with a hash.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/simulator.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collector.h"

namespace {

SimulatorReport simulate(std::uint64_t seed, int rounds, int jobs = 1,
                         const std::string& scene = "Game0") {
    SimulatorOptions options;
    options.rounds = rounds;
    options.seed = seed;
    options.jobs = jobs;
    options.scene = scene;
    options.roundLimit = 300.0;  // the autopilot plays: rounds last until one creature is left
    options.progress = false;
    SimulatorReport report;
    EXPECT_TRUE(runSimulator(options, report));
    return report;
}

}  // namespace

TEST(Simulator, SameSeedSameHashOtherSeedsDiffer) {
    const SimulatorReport a = simulate(5, 2);
    const SimulatorReport b = simulate(5, 2);
    const SimulatorReport c = simulate(6, 2);
    ASSERT_EQ(a.rounds.size(), 2u);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_NE(a.hash, c.hash);
    EXPECT_EQ(a.positionHash, b.positionHash);
    EXPECT_NE(a.positionHash, c.positionHash);
    for (std::size_t i = 0; i < a.rounds.size(); ++i) {
        EXPECT_TRUE(a.rounds[i].result.finished);
        EXPECT_EQ(a.rounds[i].hash, b.rounds[i].hash);
        EXPECT_EQ(a.rounds[i].positionHash, b.rounds[i].positionHash);
    }
}

// The hashes of a fixed set of rounds on both stages, printed so that builds for other
// processors can be compared with this one (scripts/arm64.sh compares the simulator's).
TEST(Simulator, FixedRoundsOnBothStagesPrintTheirHashes) {
    for (const char* scene : {"Game0", "Game1"}) {
        const SimulatorReport a = simulate(1, 3, 1, scene);
        const SimulatorReport b = simulate(1, 3, 1, scene);
        ASSERT_EQ(a.rounds.size(), 3u);
        EXPECT_EQ(a.hash, b.hash) << scene;
        EXPECT_EQ(a.positionHash, b.positionHash) << scene;
        std::printf("determinism: %s seeds 1-3 hash %016llx position hash %016llx\n", scene,
                    static_cast<unsigned long long>(a.hash),
                    static_cast<unsigned long long>(a.positionHash));
    }
}

TEST(Simulator, RoundCounterAdvancesAcrossTheRunsRounds) {
    // The first round after a fresh install pays 500 whatever the place; the second pays the
    // plain formula, 1100 for the last place.
    const SimulatorReport r = simulate(3, 2);
    ASSERT_EQ(r.rounds.size(), 2u);
    EXPECT_EQ(r.rounds[0].result.gold, 500);
    EXPECT_EQ(r.rounds[1].result.gold, 1000 + 100 * (21 - r.rounds[1].result.place));
}

TEST(Simulator, RoundsOnSeveralThreadsGiveTheSameRunAsOne) {
    for (const char* scene : {"Game0", "Game1"}) {
        SCOPED_TRACE(scene);
        const SimulatorReport one = simulate(8, 4, 1, scene);
        const SimulatorReport three = simulate(8, 4, 3, scene);
        ASSERT_EQ(one.rounds.size(), 4u);
        ASSERT_EQ(three.rounds.size(), 4u);
        EXPECT_EQ(one.hash, three.hash);
        EXPECT_EQ(one.positionHash, three.positionHash);
        for (std::size_t i = 0; i < one.rounds.size(); ++i) {
            EXPECT_EQ(three.rounds[i].seed, one.rounds[i].seed);
            EXPECT_EQ(three.rounds[i].hash, one.rounds[i].hash);
            EXPECT_EQ(three.rounds[i].positionHash, one.rounds[i].positionHash);
            EXPECT_EQ(three.rounds[i].result.place, one.rounds[i].result.place);
            EXPECT_EQ(three.rounds[i].result.gold, one.rounds[i].result.gold);
        }
        SimulatorOptions options;
        options.scene = scene;
        EXPECT_EQ(formatSummary(options, three), formatSummary(options, one));
    }
}

// With a collector named, the run's events go there, all of them, and not into the folder's file.
TEST(Simulator, SendsItsEventsToTheCollectorWhenOneIsNamed) {
    const std::uint16_t port = freeLoopbackPort();
    TinyCollector collector(port);
    ASSERT_TRUE(collector.listening());
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            collector.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    TempDir dir;
    SimulatorOptions options;
    options.rounds = 1;
    options.seed = 4;
    options.roundLimit = 300.0;
    options.progress = false;
    options.dataDir = dir.path().string();
    options.analyticsUrl = "http://127.0.0.1:" + std::to_string(port) + "/events";
    SimulatorReport report;
    EXPECT_TRUE(runSimulator(options, report));
    stop = true;
    server.join();
    std::string bodies;
    for (const std::string& b : collector.acceptedBodies)
        bodies += b;
    EXPECT_NE(bodies.find("\"name\":\"level_start\""), std::string::npos) << bodies.substr(0, 300);
    EXPECT_NE(bodies.find("\"name\":\"level_finish\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics.jsonl"));
}
