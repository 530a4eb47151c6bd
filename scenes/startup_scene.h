#pragma once
// The start-up scene: the analytics host object and the splash screen shown until the main menu.

#include "platform/core/world.h"

namespace scenes {

/// Name the start-up scene is registered under; the application opens with it.
inline constexpr const char* kStartupScene = "Startup";

/// Builds the start-up scene into `world`.
void buildStartupScene(platform::World& world);

}  // namespace scenes
