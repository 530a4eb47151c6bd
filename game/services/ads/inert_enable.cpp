#include "game/services/ads/inert_enable.h"

#include "game/services/ads/ad_manager.h"

void InertEnable::onEnable() {
    ++intime;
    if (isdelay)
        invoke(kDelay, [this] { iv(); });
    else
        iv();
}

void InertEnable::iv() {
    ADManager* ads = ADManager::_instance.get();
    if (ads && intime >= ads->startAdtime) ads->showInsert();
}
