#include "game/arena/hud/rotate.h"

#include <cstring>

#include "platform/core/transform.h"
#include "platform/core/world.h"

void Rotate::update() {
    const platform::Vec3 degrees = RotVector3 * world().deltaTime();
    // Compared bit for bit: -0 and +0 give turns that differ in the sign of a zero.
    if (!haveTurn_ || std::memcmp(&degrees, &lastDegrees_, sizeof degrees) != 0) {
        lastDegrees_ = degrees;
        lastTurn_ = platform::quatFromEuler(degrees);
        haveTurn_ = true;
    }
    transform().setLocalRotation(transform().localRotation() * lastTurn_);
}
