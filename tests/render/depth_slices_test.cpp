// Frames that draw into slices of the depth range without clearing it: what an earlier frame left
// in the buffer must lie behind all that a later one draws, or it hides parts of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/depth_slices.h"
#include "platform/render/software_rasteriser.h"

using namespace platform;

namespace {

const Vec2 kWindow{1280.0f, 720.0f};

TEST(DepthSlices, EachFrameDrawsNearerThanAllLeftSinceTheLastClear) {
    for (int bits : {32, 30, 25}) {
        DepthSlices slices(bits, true);
        ASSERT_EQ(slices.count(), bits - 23) << bits;
        // The nearest depth left in the buffer by the frames since the last clear (1 after one).
        float nearestLeft = 1.0f;
        int sinceClear = 0;
        for (int frame = 0; frame < 3 * slices.count(); ++frame) {
            const DepthSlices::Frame f = slices.next(kWindow);
            const std::string what = std::to_string(bits) + " bits, frame " + std::to_string(frame);
            EXPECT_EQ(f.clear, frame % slices.count() == 0) << what;
            if (f.clear) {
                nearestLeft = 1.0f;
                sinceClear = 0;
            }
            ++sinceClear;
            EXPECT_LE(f.farthest, nearestLeft) << what;
            EXPECT_GE(f.nearest, 0.0f) << what;
            // As many steps of the buffer as the window asks for.
            EXPECT_GE(std::ldexp(f.farthest - f.nearest, bits),
                      std::ldexp(1.0f, DepthSlices::kSliceBits) - 1.0f)
                << what;
            nearestLeft = f.nearest;
        }
        EXPECT_EQ(sinceClear, slices.count()) << bits << ": the cycle ends where it reaches 0";
        EXPECT_EQ(nearestLeft, 0.0f) << bits;
    }
}

TEST(DepthSlices, WithoutAKeptOrADeepEnoughBufferEveryFrameClearsAndUsesTheWholeRange) {
    struct Case {
        int bits;
        bool kept;
    };
    for (const Case c : {Case{32, false}, Case{24, true}, Case{16, true}, Case{0, true}}) {
        DepthSlices slices(c.bits, c.kept);
        EXPECT_EQ(slices.count(), 1) << c.bits << " " << c.kept;
        for (int frame = 0; frame < 3; ++frame) {
            const DepthSlices::Frame f = slices.next(kWindow);
            EXPECT_TRUE(f.clear) << c.bits << " " << c.kept;
            EXPECT_EQ(f.nearest, 0.0f);
            EXPECT_EQ(f.farthest, 1.0f);
        }
    }
}

// A drawable of a new size comes with a new depth buffer, whose contents are undefined.
TEST(DepthSlices, ANewSizeClearsAndStartsAgainFromTheFarthestSlice) {
    DepthSlices slices(32, true);
    const DepthSlices::Frame first = slices.next(kWindow);
    slices.next(kWindow);
    slices.next(kWindow);
    const DepthSlices::Frame resized = slices.next(Vec2(1024.0f, 768.0f));
    EXPECT_TRUE(resized.clear);
    EXPECT_EQ(resized.nearest, first.nearest);
    EXPECT_EQ(resized.farthest, first.farthest);
    EXPECT_FALSE(slices.next(Vec2(1024.0f, 768.0f)).clear);
}

// Depth is kept, and clears are flushed early, only where the frame is drawn on the CPU.
TEST(DepthSlices, OnlyTheSoftwareRasterisersCountAsSuch) {
    EXPECT_TRUE(isSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareRasteriser("softpipe"));
    EXPECT_FALSE(isSoftwareRasteriser("Example GPU 9000 (driver 1.2)"));
    EXPECT_FALSE(isSoftwareRasteriser(""));
}

}  // namespace
