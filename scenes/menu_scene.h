#pragma once
// The main menu scene ("Menu"): nickname, gold, stage selection, play and merge buttons.

#include "platform/core/world.h"

namespace scenes {

inline constexpr const char* kMenuScene = "Menu";

/// Builds the main menu into `world`.
void buildMenuScene(platform::World& world);

}  // namespace scenes
