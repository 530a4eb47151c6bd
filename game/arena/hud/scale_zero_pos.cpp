#include "game/arena/hud/scale_zero_pos.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"

void ScaleZeroPos::start() {
    transform().setLocalScale(platform::Vec3(0.0f));
    // Only the behaviour goes; the object it popped in stays.
    invoke(kLifetime, [this] { world().destroy(*this); });
}

void ScaleZeroPos::update() {
    transform().setLocalScale(platform::lerpClamped(transform().localScale(), platform::Vec3(1.0f),
                                                    kGrowRate * world().deltaTime()));
}
