#pragma once
// A pickup that gives evolution points to the first creature that touches it, plays its effect
// there and disappears.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

class OnEvo final : public platform::Component {
  public:
    /// Evolution points given to the eater (before its multiplier).
    int evoCount = 0;
    /// Placed where the pickup was taken.
    platform::Template effect;

    /// Gives the pickup to the creature `trg` and removes it.
    void DoEat(platform::GameObject& trg);

  protected:
    void onTriggerEnter(platform::Collider& other) override;

  private:
    // Set by the first eater, so that two creatures arriving in one step cannot both take it.
    bool eaten_ = false;
};
