#pragma once
// The tracking arrow of one bot: stands on the player's creature and points at the bot while the
// two are close; parked out of sight otherwise.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class OnArrow : public platform::Component {
  public:
    /// Distance below which the arrow shows, world units.
    static constexpr float kShowDistance = 18.0f;

    /// The creature the arrow points at (the bot that owns the arrow).
    platform::Ref<platform::GameObject> Player;
    /// The creature the arrow stands on (the player's creature).
    platform::Ref<platform::GameObject> prnt;
    /// The arrow has been started.
    bool doit = false;

    /// Starts the arrow: it stands on `pr` and points at `pl` from the next frame tick on.
    void StartIt(platform::GameObject& pr, platform::GameObject& pl);

  protected:
    void start() override;
    void update() override;
};
