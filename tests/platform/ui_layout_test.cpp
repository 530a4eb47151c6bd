// Layout of screen UI rectangles and the fit of the reference canvas to the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
    input.setScreenSize(Vec2(720.0f, 1280.0f + Canvas::kBannerStrip));
    GameObject& g = world.create("Bottom", &canvas.transform());
    auto& r = g.add<UiRect>();
    UiRect::place(r, Vec2(0.5f, 1.0f), Vec2(0.0f, -50.0f), Vec2(100.0f));
    EXPECT_EQ(r.box().center(), Vec2(360.0f, 1230.0f));
}

struct FitCase {
    Vec2 screen;
    float scale;
    Vec2 canvas;  // the whole window in reference units
};

TEST(CanvasFit, ScalesSoTheReferenceAndTheBannerStripFitAndCoversTheWindow) {
    const FitCase cases[] = {
        {{1280.0f, 810.0f}, 1.0f, {1280.0f, 810.0f}},             // the reference and the strip
        {{2560.0f, 1620.0f}, 2.0f, {1280.0f, 810.0f}},            // same aspect, twice as big
        {{1280.0f, 720.0f}, 720.0f / 810.0f, {1440.0f, 810.0f}},  // 16:9: a little wider
        {{1920.0f, 810.0f}, 1.0f, {1920.0f, 810.0f}},             // wider: more room left and right
        {{1280.0f, 1024.0f}, 1.0f, {1280.0f, 1024.0f}},  // taller: more room top and bottom
        // Upright windows fit the reference turned upright (720 across, 1280 and the strip
        // down), so that the UI is as big as on a landscape window of the same short side.
        {{720.0f, 1280.0f}, 1280.0f / 1370.0f, {770.63f, 1370.0f}},
        {{1080.0f, 1920.0f}, 1920.0f / 1370.0f, {770.63f, 1370.0f}},
        {{720.0f, 1370.0f}, 1.0f, {720.0f, 1370.0f}},
        {{640.0f, 720.0f}, 720.0f / 1370.0f, {1217.78f, 1370.0f}},  // nearly square
    };
    for (const FitCase& c : cases) {
        Input in;
        in.setScreenSize(c.screen);
        const std::string what =
            std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        EXPECT_FLOAT_EQ(in.canvasScale(), c.scale) << what;
        EXPECT_NEAR(in.canvasSize().x, c.canvas.x, 1e-2f) << what;
        EXPECT_NEAR(in.canvasSize().y, c.canvas.y, 1e-2f) << what;
        // No bars: the canvas starts in the window's corner and ends in the opposite one.
        EXPECT_EQ(in.canvasToScreen(Vec2(0.0f)), Vec2(0.0f)) << what;
        EXPECT_NEAR(in.canvasToScreen(in.canvasSize()).x, c.screen.x, 1e-2f) << what;
        EXPECT_NEAR(in.canvasToScreen(in.canvasSize()).y, c.screen.y, 1e-2f) << what;
        const Vec2 p{123.0f, 456.0f};
        const Vec2 back = in.screenToCanvas(in.canvasToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST_F(AnchorLayout, ChildrenOfTheCanvasStayAboveTheBannerStripUnlessTheyCoverTheWindow) {
    input.setScreenSize(Vec2(1920.0f, 810.0f));
    GameObject& bottom = world.create("Bottom", &canvas.transform());
    auto& b = bottom.add<UiRect>();
    UiRect::place(b, Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(100.0f));
    b.pivot = Vec2(0.5f, 1.0f);
    EXPECT_EQ(b.box().max, Vec2(1010.0f, 720.0f));
    GameObject& shade = world.create("Shade", &canvas.transform());
    auto& s = shade.add<UiRect>();
    s.stretch();
    s.fullWindow = true;
    EXPECT_EQ(s.box().min, Vec2(0.0f));
    EXPECT_EQ(s.box().max, Vec2(1920.0f, 810.0f));
    canvas.get<Canvas>()->reserveBannerStrip = false;  // the host's overlay, which draws the banner
    EXPECT_EQ(b.box().max, Vec2(1010.0f, 810.0f));
}

TEST_F(AnchorLayout, AnUprightPlacementTakesOverOnUprightWindowsOnly) {
    GameObject& group = world.create("Group", &canvas.transform());
    group.add<UiRect>().stretch();
    GameObject& g = world.create("Button", &group.transform());
    auto& r = g.add<UiRect>();
    UiRect::place(r, Vec2(1.0f, 0.5f), Vec2(-100.0f, 0.0f), Vec2(100.0f));
    r.upright = UiPlacement{Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.5f), Vec2(200.0f, 80.0f),
                            Vec2(0.0f, -60.0f)};
    input.setScreenSize(Vec2(1280.0f, 810.0f));
    EXPECT_EQ(r.box().center(), Vec2(1180.0f, 360.0f));  // landscape: the fields
    input.setScreenSize(Vec2(720.0f, 1370.0f));
    EXPECT_EQ(r.box().center(), Vec2(360.0f, 1220.0f));  // upright, above the strip
    EXPECT_EQ(r.box().size(), Vec2(200.0f, 80.0f));
    input.setScreenSize(Vec2(1370.0f, 1370.0f));  // square: still the landscape layout
    EXPECT_EQ(r.box().size(), Vec2(100.0f));
}

TEST_F(AnchorLayout, AFullWindowElementCoversTheStripThroughStretchedGroupsOnly) {
    input.setScreenSize(Vec2(1280.0f, 810.0f));
    GameObject& group = world.create("Group", &canvas.transform());
    group.add<UiRect>().stretch();
    GameObject& panel = world.create("Panel", &canvas.transform());
    UiRect::place(panel.add<UiRect>(), Vec2(0.5f), Vec2(0.0f), Vec2(400.0f));
    for (GameObject* parent : {&group, &panel}) {
        GameObject& shade = world.create("Shade", &parent->transform());
        auto& s = shade.add<UiRect>();
        s.stretch();
        s.fullWindow = true;
        const UiBox want = parent == &group ? UiBox{Vec2(0.0f), Vec2(1280.0f, 810.0f)}
                                            : parent->get<UiRect>()->box();
        EXPECT_EQ(s.box().min, want.min) << parent->name();
        EXPECT_EQ(s.box().max, want.max) << parent->name();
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
