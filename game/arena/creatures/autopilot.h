#pragma once
// Plays the player's creature the way a thumb would: it puts a finger down on the left of the
// screen and deflects the virtual joystick, so the real input and steering path does the moving.
// It heads for pickups and for creatures it may eat, turns away from creatures that may eat it
// and keeps to the play zone. Used by headless rounds, tests and the balancing simulator.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/joystick.h"

class Controll;
class GameManager;

class Autopilot : public platform::Component {
  public:
    /// Seconds between two choices of direction (scaled time).
    float decisionPeriod = 0.4f;
    /// Where the thumb goes down, canvas reference units (left of the screen, clear of the HUD).
    platform::Vec2 base{320.0f, 470.0f};
    /// How far creatures and pickups are noticed, world units.
    float sightRadius = 14.0f;
    /// Creatures that may eat the player are fled from inside this distance, world units.
    float dangerRadius = 7.0f;
    /// Distance from the zone's edge at which the pilot starts heading inwards, world units.
    float zoneMargin = 4.0f;
    /// How far past the zone's edge prey is still chased while the countdown allows it.
    float excursion = 6.0f;
    /// While set the pilot keeps its finger off the screen: the one finger is needed for a
    /// button (a popup's close) and lifts from the stick, as a player's thumb does.
    bool handsOff = false;

    /// The direction the pilot steers along on the ground plane (world x, z), or zero when it
    /// has nothing to do; chosen every `decisionPeriod`.
    platform::Vec2 direction() const { return direction_; }
    /// True while the pilot's finger is on the screen.
    bool pressing() const { return pressing_; }

  protected:
    void start() override;
    void update() override;

  private:
    // The player's controller while it lives and the round runs.
    Controll* hero() const;
    platform::Vec2 chooseDirection(Controll& me) const;
    void release();

    platform::Ref<GameManager> gm_;
    platform::Ref<platform::Joystick> joystick_;
    platform::Vec2 direction_{0.0f};
    float timer_ = 0.0f;
    bool pressing_ = false;
    platform::Vec2 finger_{0.0f};  // screen pixels
};
