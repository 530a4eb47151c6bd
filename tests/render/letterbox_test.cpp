// A frame drawn for one window shape on a window of another keeps its shape: as large as it fits,
// centred, and the screen UI laid out for the first window spans exactly the rectangle it gets.
#include <gtest/gtest.h>

#include "platform/render/letterbox.h"
#include "platform/ui/canvas.h"

using namespace platform;

TEST(Letterbox, FitsTheShapeCentredWithBarsOnTheSidesItLeaves) {
    struct Case {
        Vec2 shape, drawable;
        PixelRect expected;
    };
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, {0, 0, 1280, 720}},    // same window
        {{1280, 720}, {2560, 1440}, {0, 0, 2560, 1440}},  // same shape, more pixels
        {{1280, 720}, {800, 600}, {0, 75, 800, 450}},     // bars above and below
        {{720, 1280}, {1280, 720}, {437, 0, 405, 720}},   // bars at the sides
        {{1080, 2340}, {720, 1280}, {64, 0, 591, 1280}},
        {{2340, 1080}, {1920, 1080}, {0, 97, 1920, 886}},
        {{0, 0}, {800, 600}, {0, 0, 800, 600}},  // no recorded shape: the whole window
    };
    for (const Case& c : cases) {
        const PixelRect r = letterbox(c.shape, c.drawable);
        const std::string where =
            std::to_string(int(c.shape.x)) + "x" + std::to_string(int(c.shape.y)) + " on " +
            std::to_string(int(c.drawable.x)) + "x" + std::to_string(int(c.drawable.y));
        EXPECT_EQ(r.x, c.expected.x) << where;
        EXPECT_EQ(r.y, c.expected.y) << where;
        EXPECT_EQ(r.width, c.expected.width) << where;
        EXPECT_EQ(r.height, c.expected.height) << where;
    }
}

TEST(Letterbox, TheScreenUiOfTheShapeSpansItsRectangleOnEveryWindow) {
    // The UI is laid out on the recorded window's canvas; drawn into the rectangle it must reach
    // every edge of it and no further, or a HUD counter at the edge is cut off.
    const Vec2 shapes[] = {{1280, 720}, {800, 600}, {720, 1280}, {1080, 2340}, {2340, 1080}};
    const Vec2 windows[] = {{1280, 720}, {800, 600}, {1024, 768}, {720, 1280}, {1920, 1080}};
    for (const Vec2 shape : shapes)
        for (const Vec2 window : windows) {
            const Vec2 canvas = shape / Canvas::scaleFor(shape);
            const PixelRect r = letterbox(shape, window);
            const Vec2 rect{float(r.width), float(r.height)};
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= int(window.x) &&
                        r.y + r.height <= int(window.y));
            EXPECT_TRUE(r.width == int(window.x) || r.height == int(window.y));
            const Vec2 drawn = canvas * Canvas::scaleFor(rect);
            EXPECT_NEAR(drawn.x, rect.x, 1.0f) << shape.x << "x" << shape.y << " on " << window.x;
            EXPECT_NEAR(drawn.y, rect.y, 1.0f) << shape.x << "x" << shape.y << " on " << window.x;
        }
}
