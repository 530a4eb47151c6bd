#pragma once
// Plays a recorded round again in an engine of its own: it puts back what the round started
// from, then feeds the recorded frames in place of the live input and host notices, one world
// frame per recorded frame. A round recorder on the same engine records the played round, so the
// two can be compared event for event.

#include <memory>
#include <string>

#include "game/arena/round/round_recorder.h"
#include "game/common/replay_file.h"
#include "platform/engine/engine.h"

class ReplayPlayer : public platform::InputTap, public platform::NoticeTap {
  public:
    /// `engine` must be fresh, with its settings in memory; both must outlive the player.
    ReplayPlayer(platform::Engine& engine, const Replay& replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Puts back the round's start and loads its scene; false with a reason when it cannot.
    bool start(std::string& error);
    /// Plays the next recorded frame; false when every frame has been played.
    bool step();
    bool done() const { return played_ >= total_; }
    /// Real seconds of the next recorded frame (0 when every frame has been played).
    float nextFrameTime() const {
        return record_ < replay_.frames.size() ? replay_.frames[record_].input.dt : 0.0f;
    }
    /// Frames played so far, and in all.
    std::uint64_t frame() const { return played_; }
    std::uint64_t frames() const { return total_; }
    /// Game seconds of the replay so far and in all (for the time bar).
    double seconds() const;
    double totalSeconds() const { return replay_.result.seconds; }

    /// The recording of the round as it was played back (once it has ended or been left).
    const Replay* played() const;
    /// Empty when the played round is the recorded one, else one line naming the first frame
    /// where the events differ. Call when `done()`.
    std::string mismatch() const;

    void inputFrame(platform::World& world, platform::InputFrame& frame) override;
    void notices(platform::World& world, std::vector<platform::BridgeMessage>& batch) override;

  private:
    platform::Engine& engine_;
    const Replay& replay_;
    std::unique_ptr<RoundRecorder> recorder_;
    std::uint64_t total_ = 0;
    std::uint64_t played_ = 0;
    std::size_t record_ = 0;    // the frame record being played
    std::uint32_t repeat_ = 0;  // repeats of it already played
    double startTime_ = 0.0;
};

/// A fresh engine for playing `replay`: its seed, settings in memory, and a host that answers in
/// the language of the round's market. A replay changes nothing of the player's.
platform::EngineOptions replayEngineOptions(const Replay& replay);

/// The round line of a recorded or played round, as a headless round prints it.
std::string formatReplayResult(const ReplayResult& r);

/// Plays `replay` headless in a fresh engine. Returns the exit code of `arena --replay`: 0 when the
/// played round matches the recording, 1 on a mismatch. `report` gets the round line and the event
/// hash, `problem` the one-line mismatch or failure.
int playReplayHeadless(const Replay& replay, std::string& report, std::string& problem);
