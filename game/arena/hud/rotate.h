#pragma once
// Spins its scene object at a constant rate about the object's own axes.

#include "platform/core/component.h"
#include "platform/core/math.h"

class Rotate : public platform::Component {
  public:
    /// Spin rate about the object's own x, y and z axes, degrees per second.
    platform::Vec3 RotVector3{0.0f};

  protected:
    void update() override;

  private:
    // The turn of the last frame and the angles it was made from. Frames mostly have the same
    // length, so the same turn serves again and the Euler conversion is skipped.
    platform::Vec3 lastDegrees_{0.0f};
    platform::Quat lastTurn_{1.0f, 0.0f, 0.0f, 0.0f};
    bool haveTurn_ = false;
};
