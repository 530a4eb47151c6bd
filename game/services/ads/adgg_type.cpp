#include "game/services/ads/adgg_type.h"

#include "game/services/ads/ad_manager.h"
#include "platform/core/game_object.h"

void ADGGType::onEnable() {
    invoke(kCheckDelay, [this] { iv(); });
}

void ADGGType::iv() {
    // Without a manager no ad can be shown either.
    const ADManager* ads = ADManager::instance(world());
    if (!ads || ads->ggtype == 0) gameObject().setActive(false);
}
