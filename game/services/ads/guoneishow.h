#pragma once
// Shown in Chinese screens only; the first time in a launch it also shows its loading cover.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class guoneishow : public platform::Component {
  public:
    platform::Ref<platform::GameObject> loading;
    /// The loading cover was shown in this launch.
    static inline bool hasshow = false;

  protected:
    void start() override;
};
