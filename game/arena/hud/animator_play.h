#pragma once
// Starts the move animation of the model on its scene object (menu and showcase creatures).

#include "platform/core/component.h"

class AnimatorPlay : public platform::Component {
  public:
    /// Value of the "Move" parameter that moving creatures use.
    static constexpr int kMoving = 2;

  protected:
    void start() override;
};
