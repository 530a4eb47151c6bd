// Layout of screen UI rectangles and the fit of the reference canvas to the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/ui_text.h"
#include "ui_test_fixture.h"

using namespace platform;
using platform::testing::UiFixture;

namespace {

struct AnchorCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, size, position;
    Vec2 wantMin, wantMax;
};

class AnchorLayout : public UiFixture {};

TEST_F(AnchorLayout, RectanglesFollowAnchorsPivotAndParent) {
    // Parent: 400 × 200 with its top left at (100, 50).
    GameObject& parent = element("Parent", canvas, Vec2(100.0f, 50.0f), Vec2(400.0f, 200.0f));
    const AnchorCase cases[] = {
        {"centre point, centre pivot", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(40.0f, 20.0f),
         Vec2(0.0f), Vec2(280.0f, 140.0f), Vec2(320.0f, 160.0f)},
        {"top right corner, pivot at own top right", Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f),
         Vec2(1.0f, 0.0f), Vec2(50.0f), Vec2(-10.0f, 10.0f), Vec2(440.0f, 60.0f),
         Vec2(490.0f, 110.0f)},
        {"bottom left, offset up and right", Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f),
         Vec2(60.0f, 30.0f), Vec2(5.0f, -5.0f), Vec2(105.0f, 215.0f), Vec2(165.0f, 245.0f)},
        {"stretched over the parent", Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f),
         Vec2(100.0f, 50.0f), Vec2(500.0f, 250.0f)},
        {"stretched, 20 smaller each way", Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(-40.0f),
         Vec2(0.0f), Vec2(120.0f, 70.0f), Vec2(480.0f, 230.0f)},
        {"stretched across the top strip", Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.5f, 0.0f),
         Vec2(0.0f, 30.0f), Vec2(0.0f), Vec2(100.0f, 50.0f), Vec2(500.0f, 80.0f)},
    };
    for (const AnchorCase& c : cases) {
        GameObject& g = world.create(c.what, &parent.transform());
        auto& r = g.add<UiRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.size = c.size;
        r.position = c.position;
        const UiBox b = r.box();
        EXPECT_EQ(b.min, c.wantMin) << c.what;
        EXPECT_EQ(b.max, c.wantMax) << c.what;
    }
}

TEST_F(AnchorLayout, CanvasWithOtherReferenceSizeLaysOutInItsUnits) {
    canvas.get<Canvas>()->referenceSize = Vec2(720.0f, 1280.0f);
    GameObject& g = world.create("Bottom", &canvas.transform());
    auto& r = g.add<UiRect>();
    UiRect::place(r, Vec2(0.5f, 1.0f), Vec2(0.0f, -50.0f), Vec2(100.0f));
    EXPECT_EQ(r.box().center(), Vec2(360.0f, 1230.0f));
}

struct FitCase {
    Vec2 screen;
    float scale;
    Vec2 offset;  // pixels of the letterbox bars before the canvas, left and top
};

TEST(CanvasFit, ScalesToFitAndLetterboxesTheOtherAxis) {
    const FitCase cases[] = {
        {{1280.0f, 720.0f}, 1.0f, {0.0f, 0.0f}},     // the reference itself
        {{2560.0f, 1440.0f}, 2.0f, {0.0f, 0.0f}},    // same aspect, twice as big
        {{1920.0f, 720.0f}, 1.0f, {320.0f, 0.0f}},   // wider: bars left and right
        {{1280.0f, 1024.0f}, 1.0f, {0.0f, 152.0f}},  // taller: bars top and bottom
        {{640.0f, 720.0f}, 0.5f, {0.0f, 180.0f}},    // narrow window: half size
    };
    for (const FitCase& c : cases) {
        Input in;
        in.setScreenSize(c.screen);
        EXPECT_FLOAT_EQ(in.canvasScale(), c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(in.canvasToScreen(Vec2(0.0f)), c.offset) << c.screen.x << "x" << c.screen.y;
        // The canvas centre is the window centre, and the two conversions undo each other.
        EXPECT_EQ(in.canvasToScreen(Vec2(640.0f, 360.0f)), c.screen * 0.5f);
        const Vec2 p{123.0f, 456.0f};
        const Vec2 back = in.screenToCanvas(in.canvasToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST(CanvasFit, ZeroSizedWindowMapsToTheOrigin) {
    // A minimised window reports 0 × 0: no division by zero reaches the game.
    Input in;
    in.setScreenSize(Vec2(0.0f));
    EXPECT_EQ(in.screenToCanvas(Vec2(10.0f, 10.0f)), Vec2(0.0f));
}

}  // namespace

// Any string, from wherever it came, is drawn from a bounded part of it: whole UTF-8 sequences,
// at most so many code points and lines, and nothing read beyond them.
TEST(DrawableText, LongTextsAreCutToTheDrawnLimits) {
    using platform::drawableText;
    EXPECT_EQ(drawableText(""), "");
    EXPECT_EQ(drawableText("玩家 Player\nTwo"), "玩家 Player\nTwo");
    const std::string huge(8u << 20, 'x');
    EXPECT_EQ(drawableText(huge), std::string(platform::kMaxDrawnCodePoints, 'x'));
    std::string chinese;
    for (std::size_t i = 0; i < 2 * platform::kMaxDrawnCodePoints; ++i)
        chinese += "字";
    EXPECT_EQ(drawableText(chinese).size(), 3 * platform::kMaxDrawnCodePoints);
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "a\n";
    const std::string cutLines = drawableText(lines);
    EXPECT_EQ(std::count(cutLines.begin(), cutLines.end(), '\n'),
              std::ptrdiff_t(platform::kMaxDrawnLines) - 1);
    EXPECT_EQ(drawableText("ab\xE5\xAD"), "ab");  // a sequence cut by the end stays out whole
    EXPECT_EQ(drawableText("\xFFok"), "\xFFok");  // a stray byte is one code point
}
