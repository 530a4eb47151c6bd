#pragma once
// The merge board scene ("Merge"): twenty cells on a table under an angled camera, the delete zone,
// the play and buy buttons, the preview stand with the stats, the gold label, the home button and
// the coin offer.

#include "platform/core/world.h"

namespace scenes {

inline constexpr const char* kMergeScene = "Merge";
/// Name of the board's object, the parent of every cell.
inline constexpr const char* kMergeBoardName = "MergeBoard";

/// Builds the merge board into `world`.
void buildMergeScene(platform::World& world);

}  // namespace scenes
