#pragma once
// Asks for an interstitial each time its object becomes active, once enough activations of all
// such objects together have happened since launch (the ad manager's `startAdtime`).

#include "platform/core/component.h"
#include "platform/core/world.h"

class InertEnable : public platform::Component {
  public:
    /// Ask 0.01 s after activation instead of at once.
    bool isdelay = false;
    /// What all of them share for the run, owned by the engine's world.
    struct RunState {
        /// Activations of every `InertEnable` since launch.
        int intime = 0;
    };
    static RunState& run(platform::World& world);
    static constexpr float kDelay = 0.01f;  // seconds

  protected:
    void onEnable() override;

  private:
    void iv();
};
