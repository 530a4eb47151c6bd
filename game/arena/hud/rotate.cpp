#include "game/arena/hud/rotate.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"

void Rotate::update() {
    transform().rotate(RotVector3 * world().deltaTime());
}
