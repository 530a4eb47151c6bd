/*
 * Start decides once whether the button stays, hiding it also when no ad manager exists; clicks go
 * to that manager.
 */
#include "game/services/ads/more_script.h"

#include "game/services/ads/ad_manager.h"
#include "platform/core/game_object.h"

void MoreScript::start() {
    const ADManager* ads = ADManager::instance(world());
    if (!ads || !ads->isGuoNei || !ads->hasMore || ads->isApplication)
        gameObject().setActive(false);
}

void MoreScript::clickMore() {
    if (ADManager* ads = ADManager::instance(world())) ads->more();
}
