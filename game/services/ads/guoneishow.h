#pragma once
// Shown in Chinese screens only; the first time in a launch it also shows its loading cover.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

class guoneishow : public platform::Component {
  public:
    platform::Ref<platform::GameObject> loading;
    /// What every copy shares for the run, owned by the engine's world.
    struct RunState {
        /// The loading cover was shown in this launch.
        bool hasshow = false;
    };
    static RunState& run(platform::World& world);

  protected:
    void start() override;
};
