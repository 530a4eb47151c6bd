#pragma once
// The four showcase scenes ("Showcase1" to "Showcase4"), opened only by the menu's showcase codes:
// small turntables of creatures for screenshots and demonstrations.

#include "platform/core/world.h"

namespace scenes {

/// Builds showcase scene `number` (1 to 4) into `world`.
void buildShowcaseScene(platform::World& world, int number);

}  // namespace scenes
