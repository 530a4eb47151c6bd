#include "platform/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelRect letterbox(Vec2 shape, Vec2 drawable) {
    const int fullWidth = std::max(0, int(drawable.x)), fullHeight = std::max(0, int(drawable.y));
    if (shape.x <= 0.0f || shape.y <= 0.0f) return {0, 0, fullWidth, fullHeight};
    const float fit = std::min(float(fullWidth) / shape.x, float(fullHeight) / shape.y);
    // Rounded, then held inside the drawable: the side that fits exactly keeps every pixel.
    const int width = std::clamp(int(std::lround(shape.x * fit)), 0, fullWidth);
    const int height = std::clamp(int(std::lround(shape.y * fit)), 0, fullHeight);
    return {(fullWidth - width) / 2, (fullHeight - height) / 2, width, height};
}

}  // namespace platform
