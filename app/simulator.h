#pragma once
// The balancing simulator: many headless rounds in one process, played through the real
// start-up scene, menu, arena and end panel, with a summary a maintainer tunes the game by.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/headless_round.h"

struct SimulatorOptions {
    int rounds = 100;
    std::uint64_t seed = 1;  // round i plays with seed + i
    std::string scene = "Game0";
    double roundLimit = 600.0;  // game seconds after which a round counts as unfinished
    bool autoplay = true;
    std::string dataDir;  // empty: a fresh temporary folder, removed at the end
    /// HTTP(S) collector the run's analytics events go to; empty: the JSON-lines file in the
    /// data folder. The run ends once the collector has them all (or `analyticsWait` is over).
    std::string analyticsUrl;
    double analyticsWait = 15.0;  // seconds of real time
    std::string csvPath;
    std::string plotPath;
    bool progress = true;                                // a progress bar on a terminal
    std::function<void(platform::World&)> prepareWorld;  // run-wide game state (the market)
    /// When set, every round is recorded into this replay folder (the last ten are kept).
    std::string replayFolder;
};

struct SimulatedRound {
    std::uint64_t seed = 0;
    std::string scene;  // the arena scene the menu opened
    /// The stored round counter once the round had started (1 for the first round ever).
    int roundCounter = 0;
    HeadlessRoundResult result;
    int kills = 0;
    int botsEaten = 0;
    bool eaten = false;  // the player died by contact (else the zone, when it died at all)
    std::uint64_t hash = 0;
    std::uint64_t positionHash = 0;  // of the exact positions of the creatures, once a second
};

struct SimulatorReport {
    std::vector<SimulatedRound> rounds;
    std::uint64_t hash = 0;          // of every event of the run
    std::uint64_t positionHash = 0;  // of every creature's exact position, once a second
};

/// Plays the rounds; false (with a message on stderr) when the flow could not be played.
bool runSimulator(const SimulatorOptions& options, SimulatorReport& report);

/// The summary lines: win rate, places, round lengths, payouts, kills, causes of death, one line
/// per bucket of the round counter, hashes.
std::string formatSummary(const SimulatorOptions& options, const SimulatorReport& report);
bool writeCsv(const std::string& path, const SimulatorReport& report);
bool writePlot(const std::string& path, const SimulatorReport& report);
