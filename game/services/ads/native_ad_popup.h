#pragma once
// Opens its danger popup on the second activation of its object (the first is the screen's own
// set-up) and asks for an interstitial a second later.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class NativeADPopup : public platform::Component {
  public:
    platform::Ref<platform::GameObject> DangerPopup;
    bool firstTime = true;
    bool realFirstTime = true;

  protected:
    void onEnable() override;
};
