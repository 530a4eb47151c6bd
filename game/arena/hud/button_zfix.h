#pragma once
// Pulses a button for ever: its uniform scale shrinks to the start size, then grows to a multiple
// of it, and back.

#include "platform/core/component.h"

class ButtonZfix : public platform::Component {
  public:
    /// Pulse top used when the scene leaves `scale` at 0, multiple of the start size.
    static constexpr float kDefaultScale = 1.2f;
    /// Pulse rate used when the scene leaves `speed` at 0, scale units per second.
    static constexpr float kDefaultSpeed = 0.3f;

    /// Current uniform scale.
    float sc = 0.0f;
    /// The object's local x scale at start.
    float startSc = 0.0f;
    /// 1 while shrinking, 0 while growing.
    int step = 1;
    /// Top of the pulse as a multiple of `startSc`; 0 means `kDefaultScale`.
    float scale = 0.0f;
    /// Scale units per second; 0 means `kDefaultSpeed`.
    float speed = 0.0f;

  protected:
    void start() override;
    void update() override;
};
