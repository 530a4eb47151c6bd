#pragma once
// Pops its scene object in from nothing: the scale starts at zero and grows quickly to unit size.
// The behaviour removes itself after a while and leaves the scale where it is.

#include "platform/core/component.h"

class ScaleZeroPos : public platform::Component {
  public:
    /// Interpolation factor towards unit scale, per second of frame time.
    static constexpr float kGrowRate = 15.0f;
    /// Scaled seconds after start at which the behaviour removes itself.
    static constexpr float kLifetime = 4.0f;

  protected:
    void start() override;
    void update() override;
};
