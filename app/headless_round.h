#pragma once
// One arena round without a window: runs the scene until the round ends or time runs out, and
// prints one result line.

#include <cstdint>
#include <string>

#include "platform/core/engine.h"

struct HeadlessRoundOptions {
    std::string scene = "Game0";
    double seconds = 300.0;  // game seconds before giving up
    /// Seed, data folder and host of the run.
    platform::EngineOptions engine;
};

/// What became of the round.
struct HeadlessRoundResult {
    bool finished = false;
    bool win = false;
    int place = 0;
    int gold = 0;
    double seconds = 0.0;  // game seconds when the round ended, or the time run
    int level = 0;         // the player's level when the round ended
    int botsEaten = 0;     // bots killed by any creature before the round ended
};

/// Runs the round; false when the scene is unknown or holds no round.
bool runHeadlessRound(const HeadlessRoundOptions& options, HeadlessRoundResult& result);

/// The result line: "round: result=win place=1 gold=3000 seconds=61.2 level=7 bots_eaten=18",
/// or "round: unfinished seconds=300 bots_eaten=4".
std::string formatRoundResult(const HeadlessRoundResult& r);
