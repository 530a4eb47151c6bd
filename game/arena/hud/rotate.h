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
};
