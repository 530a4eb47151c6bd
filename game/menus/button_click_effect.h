#pragma once
// The press effect of a 3D button: the button shrinks to 0.8, pops to 1.1 of its rest size and
// settles back, then the effect removes itself. A new one is added for every press.

#include "platform/core/component.h"

class ButtonClickEffect : public platform::Component {
  public:
    /// Size the button starts from on each press, as a fraction of the rest size.
    static constexpr float kPressedScale = 0.8f;
    /// Top of the pop, as a multiple of the rest size.
    static constexpr float kPopScale = 1.1f;

    /// Scale change, scale units per second.
    float speed = 1.5f;
    /// The button's uniform rest scale, remembered when the effect starts.
    float startScale = 1.0f;
    /// False while growing towards the pop, true while settling back.
    bool shrinking = false;

  protected:
    void start() override;
    void update() override;
};
