/*
 * One delayed call, queued at start, opens the popup and then writes the interstitial's countdown
 * straight into the ad manager's fields, if a manager exists.
 */
#include "game/services/ads/ad_popup_control.h"

#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"

void ADPopupControl::start() {
    invoke(kOpenDelay, [this] { OpenADPopup(); });
}

void ADPopupControl::OpenADPopup() {
    if (platform::GameObject* popup = ADPopup.get()) popup->setActive(true);
    if (ADManager* ads = ADManager::instance(world())) {
        ads->canShowInsert = true;
        ads->insertDelay = 0.0f;
        ads->insertDelaySetTime = 1.0f;
    }
    platform::log::info("ADPopupControl", "插屏3");
}
