#pragma once
// A recorded arena round: where it started (scene, random state, clocks, the stored values it
// reads, the objects that outlive scenes), the raw input and host notices of every frame, the
// round's event hash after each frame that had events, and how the round ended.
//
// On disk: "ARPL", the format version (u16), then the sections below in order, little-endian,
// whole numbers as LEB128 varints, floats by their bit patterns, and an FNV-1a 64 checksum of
// everything before it as the last 8 bytes. Frames are run-length coded: a frame whose input is the
// same as the last one's (no notices) adds to that record's repeat count, so a held stick costs
// nothing per frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bridge/java_bridge.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

/// The format this build writes and reads.
inline constexpr std::uint16_t kReplayFormat = 1;
/// Frames a replay may hold: hours of play at a high frame rate.
inline constexpr std::uint64_t kReplayMaxFrames = 2'000'000;

/// The game's version, as stamped into every replay: a replay of another version is refused.
std::string_view gameVersion();

/// A stored setting the round reads, with its value as the round found it.
struct ReplayValue {
    std::string key;
    bool isText = false;
    std::int32_t number = 0;
    std::string text;
};

/// Objects that outlive scene changes and were there when the round began.
enum ReplaySurvivor : std::uint8_t {
    kSurvivorAnalytics = 1,  // the analytics host object (it advances the round counter)
    kSurvivorAds = 2,        // the ad manager
    kSurvivorLanguage = 4,   // the language manager
};

struct ReplayStart {
    std::string gameVersion;
    std::string scene;       // the arena scene, "Game0" or "Game1"
    std::uint64_t seed = 0;  // the run's seed, for the record
    platform::Random::State random{};
    platform::ClockState clock;
    bool pointerHeld = false;  // the pointer as the frame before the round left it
    bool pointerOverUi = false;
    std::uint8_t survivors = 0;
    std::uint8_t market = 0;  // the ad manager's market (0 overseas, 1 domestic, 2 app)
    std::vector<ReplayValue> settings;
};

/// One frame's input; the frame is played `1 + repeat` times (repeats bring no notices).
struct ReplayFrame {
    platform::InputFrame input;
    std::vector<platform::BridgeMessage> notices;
    std::uint32_t repeat = 0;
};

/// The round's event hash after a frame in which events happened.
struct ReplayCheckpoint {
    std::uint64_t frame = 0;  // counted from 0, the round's first frame
    std::uint64_t hash = 0;
};

struct ReplayResult {
    bool finished = false;  // false: the round was left (restart, menu) before it ended
    bool win = false;
    int place = 0;
    int gold = 0;
    double seconds = 0.0;
    int level = 0;
    int kills = 0;
    int botsEaten = 0;
    std::uint64_t hash = 0;  // the round's event hash at its last frame
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayCheckpoint> checkpoints;
    ReplayResult result;

    /// Frames played, repeats included.
    std::uint64_t frameCount() const;
};

std::string encodeReplay(const Replay& replay);
/// The checksum that closes a file over the bytes before it (FNV-1a 64, stored little-endian).
std::uint64_t replayChecksum(std::string_view body);
/// False with a one-line reason (another version, truncated, damaged, impossible values).
bool decodeReplay(std::string_view bytes, Replay& out, std::string& error);
bool readReplayFile(const std::string& path, Replay& out, std::string& error);
