/*
 * One delayed call, queued at start, deactivates the component's own object.
 */
#include "game/services/ads/loading_enable.h"

#include "platform/core/game_object.h"

void loadingEnable::start() {
    invoke(kShowSeconds, [this] { dispear(); });
}

void loadingEnable::dispear() {
    gameObject().setActive(false);
}
