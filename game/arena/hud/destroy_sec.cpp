/*
 * Schedules the removal once, at start, with the timeDestroy held then.
 */
#include "game/arena/hud/destroy_sec.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

void DestroySec::start() {
    world().destroy(gameObject(), timeDestroy);
}
