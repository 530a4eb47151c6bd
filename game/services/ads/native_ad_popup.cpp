/*
 * Two flags step through the object's activations: the first is swallowed, the second opens the
 * popup, later ones do nothing. The interstitial is not requested when the manager has isOppo set.
 */
#include "game/services/ads/native_ad_popup.h"

#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"

void NativeADPopup::onEnable() {
    if (firstTime) {
        firstTime = false;
        return;
    }
    if (!realFirstTime) return;
    if (platform::GameObject* popup = DangerPopup.get()) popup->setActive(true);
    realFirstTime = false;
    ADManager* ads = ADManager::instance(world());
    if (ads && !ads->isOppo) {
        ads->showInsertDelay(1.0f);
        platform::log::info("NativeADPopup", "插屏2");
    }
}
