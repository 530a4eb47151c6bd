/*
 * Each activation raises a run-wide count first; the threshold test reads that count afterwards,
 * so with a delay it also sees activations made meanwhile.
 */
#include "game/services/ads/inert_enable.h"

#include "game/services/ads/ad_manager.h"

InertEnable::RunState& InertEnable::run(platform::World& world) {
    return world.state<RunState>();
}

void InertEnable::onEnable() {
    ++run(world()).intime;
    if (isdelay)
        invoke(kDelay, [this] { iv(); });
    else
        iv();
}

void InertEnable::iv() {
    ADManager* ads = ADManager::instance(world());
    if (ads && run(world()).intime >= ads->startAdtime) ads->showInsert();
}
