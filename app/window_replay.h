#pragma once
// A replay shown in the window: its own engine with the played round, a time bar over it, and the
// viewer's controls (Space pauses, the arrow keys change the speed from x0.25 to x8).

#include <memory>
#include <string>
#include <string_view>

#include "app/replay_player.h"
#include "game/common/replay_file.h"
#include "platform/core/ref.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class WindowReplay {
  public:
    /// Speeds the arrow keys step through.
    static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};

    explicit WindowReplay(const Replay& replay);
    /// Loads the round; false with a reason when it cannot be played.
    bool start(std::string& error);

    /// A key pressed by the viewer ("space", "left", "right", "up", "down").
    void key(std::string_view name);
    /// Plays the recorded frames that `realSeconds` of viewing (times the speed) has reached;
    /// `frameLimit` > 0 stops after that many frames in all.
    void advance(double realSeconds, std::uint64_t frameLimit = 0);

    platform::World& world() { return engine_.world(); }
    ReplayPlayer& player() { return player_; }
    bool paused() const { return paused_; }
    float speed() const { return kSpeeds[speed_]; }

  private:
    void buildBar();
    void showBar();

    Replay replay_;
    platform::Engine engine_;
    ReplayPlayer player_;
    int speed_ = 2;
    bool paused_ = false;
    double owed_ = 0.0;
    platform::Ref<platform::UiImage> fill_;
    platform::Ref<platform::UiText> label_;
};
