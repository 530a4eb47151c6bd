// A picture in the sprite atlas with its edges copied outwards: a filtered read just outside it
// must see its own edge, as a picture of its own clamped at the edge would.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/sprite_pixels.h"

using namespace platform;

TEST(SpritePixels, RepeatsEachEdgeOnceOutwards) {
    // A 3 × 2 picture whose pixels are numbered 1 to 6 in every byte, rows top to bottom.
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t v = 1; v <= 6; ++v)
        rgba.insert(rgba.end(), {v, v, v, v});
    const std::vector<std::uint8_t> out = withEdgeCopies(rgba.data(), 3, 2);
    const std::uint8_t expected[4][5] = {
        {1, 1, 2, 3, 3},
        {1, 1, 2, 3, 3},
        {4, 4, 5, 6, 6},
        {4, 4, 5, 6, 6},
    };
    ASSERT_EQ(out.size(), 5u * 4u * 4u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(out[std::size_t((y * 5 + x) * 4 + c)], expected[y][x])
                    << "pixel " << x << "," << y << " byte " << c;
}

TEST(SpritePixels, KeepsTheFourBytesOfAPixelApart) {
    // A one-pixel picture fills all nine places with its own bytes, in order.
    const std::uint8_t rgba[4] = {10, 20, 30, 40};
    const std::vector<std::uint8_t> out = withEdgeCopies(rgba, 1, 1);
    ASSERT_EQ(out.size(), 9u * 4u);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], rgba[i % 4]) << "byte " << i;
}
