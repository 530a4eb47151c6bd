#include "game/arena/hud/scale_zero_pos.h"

#include <cstring>

#include "platform/core/transform.h"
#include "platform/core/world.h"

void ScaleZeroPos::start() {
    transform().setLocalScale(platform::Vec3(0.0f));
    // Only the behaviour goes; the object it popped in stays.
    invoke(kLifetime, [this] { world().destroy(*this); });
}

void ScaleZeroPos::update() {
    platform::Transform& t = transform();
    const platform::Vec3 grown = platform::lerpClamped(t.localScale(), platform::Vec3(1.0f),
                                                       kGrowRate * world().deltaTime());
    // The growth settles within a second, a hair below unit size, and the rest of the lifetime
    // gives the same scale again: a pose written unchanged would still be reported to physics.
    if (std::memcmp(&grown, &t.localScale(), sizeof grown) != 0) t.setLocalScale(grown);
}
