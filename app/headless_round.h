#pragma once
// One arena round without a window: runs the scene until the round ends or time runs out, and
// prints one result line. The autopilot can then leave the end screen through its buttons, so
// that runs chain round after round through the real end panel.

#include <cstdint>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

/// What the autopilot presses on the end screen once the round has ended.
enum class EndScreenChoice {
    Stay,     // nothing: the end panel stays up
    Restart,  // the panel's play-again button: a new round in the same arena scene
    Home,     // the panel's menu button: the scene "Menu"
};

struct HeadlessRoundOptions {
    std::string scene = "Game0";
    double seconds = 300.0;  // game seconds before giving up
    /// Seed, data folder and host of the run.
    platform::EngineOptions engine;
    EndScreenChoice endScreen = EndScreenChoice::Stay;
    /// The autopilot steers the player's creature through the joystick.
    bool autoplay = false;
    /// When set, the round is recorded into this replay folder (`last-1.replay` is the newest).
    std::string replayFolder;
};

/// What became of the round.
struct HeadlessRoundResult {
    bool finished = false;
    bool win = false;
    int place = 0;
    int gold = 0;
    double seconds = 0.0;  // game seconds from the round's start to its end, or the time run
    int level = 0;         // the player's level when the round ended
    int kills = 0;         // creatures the player ate
    int botsEaten = 0;     // bots killed by any creature before the round ended
    /// The longest any bot stood still (within half a unit of one spot), game seconds.
    double longestBotStill = 0.0;
    /// The scene that the end panel's button loaded; empty when the panel stayed up.
    std::string leftFor;
};

/// Runs the round in a fresh engine, its scene opened as a player meets it (`openScene`: after
/// the start-up and the main menu); false when the scene is unknown or holds no round.
bool runHeadlessRound(const HeadlessRoundOptions& options, HeadlessRoundResult& result);

/// Plays the round of the arena scene that `engine` has loaded, then leaves the end screen as
/// `options.endScreen` says (`options.scene` and `options.engine` are not used). False when the
/// loaded scene holds no round.
bool playHeadlessRound(platform::Engine& engine, const HeadlessRoundOptions& options,
                       HeadlessRoundResult& result);

/// Presses a screen UI element as a finger would: the pointer goes down on its centre for one
/// frame and up the next. False when the element is not on screen.
bool pressOnScreen(platform::Engine& engine, platform::GameObject& element);

/// Whether a press on the centre of a screen UI element reaches it (nothing covers it; the menu
/// fades in from white, popups and host screens draw over the game).
bool pressReaches(platform::World& world, platform::Input& input, platform::GameObject& element);

/// Puts the autopilot into the loaded arena scene unless it is there already (or the scene holds
/// no round); call once per frame to follow scene changes.
void ensureAutopilot(platform::World& world);

/// The result line: "round: result=win place=1 gold=3000 seconds=61.2 level=7 kills=4
/// bots_eaten=18", or "round: unfinished seconds=300 bots_eaten=4".
std::string formatRoundResult(const HeadlessRoundResult& r);
