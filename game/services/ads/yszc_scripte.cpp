/*
 * Hides its object at start unless an ad manager exists and has isGuoNei set; clicks are forwarded
 * to that manager.
 */
#include "game/services/ads/yszc_scripte.h"

#include "game/services/ads/ad_manager.h"
#include "platform/core/game_object.h"

void YszcScripte::start() {
    const ADManager* ads = ADManager::instance(world());
    if (!ads || !ads->isGuoNei) gameObject().setActive(false);
}

void YszcScripte::clickMore() {
    if (ADManager* ads = ADManager::instance(world())) ads->yizc();
}
