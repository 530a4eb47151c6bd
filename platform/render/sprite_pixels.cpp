/*
 * Copies an RGBA picture into one two pixels wider and higher, whose border repeats the nearest
 * edge pixels.
 */
#include "platform/render/sprite_pixels.h"

#include <algorithm>
#include <cstddef>

namespace platform {

std::vector<std::uint8_t> withEdgeCopies(const std::uint8_t* rgba, int width, int height) {
    const int w = width + 2, h = height + 2;
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - 1, 0, height - 1);
        for (int x = 0; x < w; ++x) {
            // At width 4, output columns 0 to 5 read source columns 0, 0, 1, 2, 3, 3.
            const int sx = std::clamp(x - 1, 0, width - 1);
            std::copy_n(rgba + (std::size_t(sy) * std::size_t(width) + std::size_t(sx)) * 4, 4,
                        out.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4);
        }
    }
    return out;
}

}  // namespace platform
