#pragma once
// Records every arena round of a world so that it can be played again exactly: at the scene load
// it notes what the round starts from (random state, clocks, the stored values it reads, the
// objects that outlive scenes), then, frame by frame, the raw input as it reaches the game and the
// host notices, and the round's event hash after each frame that had events. When the round ends
// (or is left for another scene) the finished recording goes to the sink, which must not block: the
// game hands it to a writer thread.
//
// The recorder is a system of the frame and taps the input and the host bridge; a replay player
// puts its own taps in front and passes the frames on, so a played-back round is recorded the same
// way and the two recordings can be compared.

#include <functional>
#include <memory>
#include <optional>

#include "game/common/replay_file.h"
#include "game/common/round_journal.h"
#include "platform/bridge/java_bridge.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

class GameManager;

class RoundRecorder : public platform::System,
                      public platform::InputTap,
                      public platform::NoticeTap {
  public:
    using Sink = std::function<void(Replay&&)>;

    /// Joins `world`'s frame and taps `input` and `bridge` (when given; a replay player taps them
    /// itself and forwards). Uses the world's round journal, or brings one when it has none.
    RoundRecorder(platform::World& world, platform::Input* input, platform::JavaBridge* bridge,
                  Sink sink);
    ~RoundRecorder() override;
    RoundRecorder(const RoundRecorder&) = delete;
    RoundRecorder& operator=(const RoundRecorder&) = delete;

    /// The last recording handed to the sink, kept for the end panel's replay button.
    const std::optional<Replay>& last() const { return last_; }
    /// Ends the round being recorded as left (the run stops in the middle of it).
    void stop();
    /// A round is being recorded.
    bool recording() const { return active_; }
    /// Frames of the round being recorded so far.
    std::uint64_t frame() const { return frame_; }

    void sceneLoading(platform::World& world, const std::string& name) override;
    void inputFrame(platform::World& world, platform::InputFrame& frame) override;
    void notices(platform::World& world, std::vector<platform::BridgeMessage>& batch) override;
    void endFrame(platform::World& world) override;

    /// The stored settings a round reads and a replay brings along.
    static const std::vector<std::string_view>& roundKeys();

  private:
    void begin(platform::World& world);
    void commitFrame();
    void finish(platform::World& world, bool finished);
    void readPlayer();

    platform::World& world_;
    platform::Input* input_;
    platform::JavaBridge* bridge_;
    Sink sink_;
    std::unique_ptr<RoundJournal> ownJournal_;
    RoundJournal* journal_ = nullptr;

    std::optional<ReplayStart> pending_;  // noted at a scene load, until the first frame
    bool active_ = false;
    Replay replay_;
    ReplayFrame current_;
    bool haveCurrent_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t hash_ = 0;
    bool eventsThisFrame_ = false;
    platform::Ref<GameManager> gm_;
    std::vector<platform::Ref<platform::GameObject>> bots_;
    int level_ = 0;
    int kills_ = 0;
    std::optional<Replay> last_;
};
