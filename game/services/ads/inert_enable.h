#pragma once
// Asks for an interstitial each time its object becomes active, once enough activations of all
// such objects together have happened since launch (the ad manager's `startAdtime`).

#include "platform/core/component.h"

class InertEnable : public platform::Component {
  public:
    /// Ask 0.01 s after activation instead of at once.
    bool isdelay = false;
    /// Activations of every `InertEnable` since launch.
    static inline int intime = 0;
    static constexpr float kDelay = 0.01f;  // seconds

  protected:
    void onEnable() override;

  private:
    void iv();
};
