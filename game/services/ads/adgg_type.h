#pragma once
// Carried by objects that only make sense with ads (video offers and the like): hides its object
// shortly after each activation when ads are off.

#include "platform/core/component.h"

class ADGGType : public platform::Component {
  public:
    /// Seconds after activation.
    static constexpr float kCheckDelay = 0.01f;

  protected:
    void onEnable() override;

  private:
    void iv();
};
