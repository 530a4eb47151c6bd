// The text atlas's two-byte form: grey and alpha of each pixel, in order, whatever the row pitch.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/text_pixels.h"

using namespace platform;

TEST(TextPixels, KeepsGreyAndAlphaOfEveryPixelAcrossPaddedRows) {
    // Two rows of three RGBA pixels, each row padded to 16 bytes the way surfaces often are:
    // glyph white, outline black, their blended edge, and transparency.
    const unsigned char pad = 0xEE;
    const std::vector<unsigned char> rgba = {
        255, 255, 255, 255, 0,   0,   0,   255, 128, 128, 128, 200, pad, pad, pad, pad,  // row 0
        0,   0,   0,   0,   255, 255, 255, 64,  37,  37,  37,  90,  pad, pad, pad, pad,  // row 1
    };
    const std::vector<unsigned char> expected = {255, 255, 0, 255, 128, 200, 0, 0, 255, 64, 37, 90};
    EXPECT_EQ(luminanceAlpha(rgba.data(), 3, 2, 16), expected);
}
