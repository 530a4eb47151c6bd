#pragma once
// The once-a-day entry into the phone maker's game centre: its button shows until the entry of
// the day succeeded, by the stored day of the month.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

class VivoScript : public platform::Component {
  public:
    platform::Ref<platform::GameObject> gamecenterLayer;
    platform::Ref<platform::GameObject> btn1;
    platform::Ref<platform::GameObject> btn2;

    /// Today's day of the month, 1 to 31, in local time.
    static int localDayOfMonth();
    /// What the game-centre reward keeps for the run, owned by the engine's world.
    struct RunState {
        /// Where today's day comes from (tests replace it).
        std::function<int()> today = &VivoScript::localDayOfMonth;
    };
    static RunState& run(platform::World& world);

    /// Shows the game-centre layer.
    void clickbtn();
    /// Enters the game centre; the reward follows the host's confirmation.
    void open();

  protected:
    void start() override;
};
