#pragma once
// Removes its scene object a set time after it starts: effect copies clean up after themselves.

#include "platform/core/component.h"

class DestroySec : public platform::Component {
  public:
    DestroySec() = default;
    explicit DestroySec(float seconds) : timeDestroy(seconds) {}
    /// Lifetime of the scene object, scaled seconds from its start.
    float timeDestroy = 0.0f;

  protected:
    void start() override;
};
