#pragma once
// A food pickup: its kind, read by the bots when they choose what to chase, and one of several
// looks, chosen when it is made.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

class OnFood final : public platform::Component {
  public:
    /// Meat: only predators go for it.
    bool predator = false;
    /// A corpse: only scavengers go for it.
    bool scavenger = false;
    /// Possible looks; one, drawn at creation, is shown.
    std::vector<platform::Template> foods;

  protected:
    void awake() override;
};
