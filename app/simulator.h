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
    std::string dataDir;  // empty: each round's store in memory; else a folder per round in it
                          // ("round-1", ...)
    /// HTTP(S) collector the run's analytics events go to; empty: the JSON-lines file in the
    /// data folder. The run ends once the collector has them all (or `analyticsWait` is over).
    std::string analyticsUrl;
    double analyticsWait = 15.0;  // seconds of real time
    std::string csvPath;
    std::string plotPath;
    bool progress = true;  // a progress bar on a terminal
    int jobs = 1;          // rounds played at once, each on its own thread; 0: one per processor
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
    /// Processor time the round took on its thread, seconds (start-up, menus and arena). It is
    /// not part of the summary or the hashes: it says how evenly rounds share out over jobs.
    double computeSeconds = 0.0;
};

struct SimulatorReport {
    std::vector<SimulatedRound> rounds;
    std::uint64_t hash = 0;          // of every event of the run
    std::uint64_t positionHash = 0;  // of every creature's exact position, once a second
};

/// Plays the rounds, each in an engine and a data folder of its own that start from the stored
/// state of a player who has played the rounds before it (its round counter), so that the run
/// gives the same rounds and hash on any number of jobs. False (with a message on stderr) when
/// the flow could not be played.
bool runSimulator(const SimulatorOptions& options, SimulatorReport& report);

/// `requested` jobs, or one per processor for 0.
int simulatorJobs(int requested);

/// The summary lines: win rate, places, round lengths, payouts, kills, causes of death, one line
/// per bucket of the round counter, hashes.
std::string formatSummary(const SimulatorOptions& options, const SimulatorReport& report);
bool writeCsv(const std::string& path, const SimulatorReport& report);
bool writePlot(const std::string& path, const SimulatorReport& report);
