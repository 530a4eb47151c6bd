#pragma once
// Pictures in the sprite atlas each carry a copy of their edge pixels around them, so that a
// filtered read at the edge sees the same colours as a picture of its own clamped at its edge,
// and never its neighbour in the atlas.

#include <cstdint>
#include <vector>

namespace platform {

/// RGBA rows of (`width` + 2) × (`height` + 2) pixels: the picture in the middle, each edge pixel
/// repeated once outwards, the corner pixels into the corners.
std::vector<std::uint8_t> withEdgeCopies(const std::uint8_t* rgba, int width, int height);

}  // namespace platform
