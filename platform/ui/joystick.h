#pragma once
// The floating on-screen joystick. It appears where the pointer goes down on the left two thirds of
// the window (not on a UI element) and rests bottom left otherwise; it reports the axes
// "Horizontal" and "Vertical" in [-1, 1]. Keyboard and gamepad axes deflect it too.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Joystick : public Component {
  public:
    /// Deflection radius in canvas reference units.
    float radius = 90.0f;
    /// Where the base rests while untouched (canvas units on the reference screen; on a taller
    /// canvas it keeps its distance to the bottom edge).
    Vec2 restPosition{190.0f, 560.0f};

    /// "Horizontal" or "Vertical"; 0 for other names.
    float axis(std::string_view name) const;
    Vec2 axes() const { return axes_; }
    /// A finger (or a key) is steering.
    bool held() const { return held_; }
    /// Where the base and the knob are drawn (canvas units, y down; the axes have y up).
    Vec2 basePosition() const { return base_; }
    Vec2 knobPosition() const { return base_ + Vec2(axes_.x, -axes_.y) * radius; }

  protected:
    void update() override;
    void onDisable() override;

  private:
    bool tracking_ = false;
    bool held_ = false;
    Vec2 axes_{0.0f};
    Vec2 base_{190.0f, 560.0f};
};

}  // namespace platform
