#pragma once
// Opens its ad popup shortly after its screen starts and arms an interstitial for a second later.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class ADPopupControl : public platform::Component {
  public:
    platform::Ref<platform::GameObject> ADPopup;
    /// Seconds after the screen starts.
    static constexpr float kOpenDelay = 0.8f;

    /// Shows the popup and arms the ad manager's delayed interstitial with 1 s.
    void OpenADPopup();

  protected:
    void start() override;
};
