#pragma once
// A skill button of the choice panel: applies its skill to the player's creature and closes the
// panel that holds it (the parent of its parent).

#include "platform/core/component.h"

class OnSkill : public platform::Component {
  public:
    /// The skill id this button applies.
    int skillnum = 0;

    /// Bound to the button's press.
    void B_SelectSkill();
};
