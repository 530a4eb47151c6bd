/*
 * Packs RGBA rows into tight grey-alpha pairs by keeping bytes 0 and 3 of each pixel; each row's
 * start is found from the pitch, so padding at row ends is skipped.
 */
#include "platform/render/text_pixels.h"

#include <cstddef>

namespace platform {

std::vector<unsigned char> luminanceAlpha(const unsigned char* rgba, int width, int height,
                                          int pitch) {
    std::vector<unsigned char> out(std::size_t(width) * std::size_t(height) * 2);
    unsigned char* to = out.data();
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = rgba + std::size_t(y) * std::size_t(pitch);
        for (int x = 0; x < width; ++x, from += 4, to += 2) {
            to[0] = from[0];
            to[1] = from[3];
        }
    }
    return out;
}

}  // namespace platform
