#pragma once
// Where a frame drawn for a screen of one shape goes on a drawable of another: as large as it
// fits, centred, with bars along the two sides it does not reach.

#include "platform/core/math.h"

namespace platform {

/// A rectangle of whole pixels; as a GL viewport, x and y count from the bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The largest rectangle of `shape`'s aspect that fits in `drawable` pixels, centred. The whole
/// drawable when `shape` has no area.
PixelRect letterbox(Vec2 shape, Vec2 drawable);

}  // namespace platform
