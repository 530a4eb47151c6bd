// The floating joystick: where it appears, what it reports, and keyboard steering.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "ui_test_fixture.h"

using namespace platform;
using platform::testing::UiFixture;

namespace {

class FloatingJoystick : public UiFixture {
  protected:
    Joystick& stick = makeStick();
    Joystick& makeStick() {
        GameObject& g = world.create("Joystick", &canvas.transform());
        return g.add<Joystick>();
    }
};

TEST_F(FloatingJoystick, RestsBottomLeftUntilTouched) {
    engine.step();
    EXPECT_EQ(stick.basePosition(), stick.restPosition);
    EXPECT_EQ(stick.knobPosition(), stick.restPosition);
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.axes(), Vec2(0.0f));
}

TEST_F(FloatingJoystick, AppearsWherePointerGoesDownAndSteersFromThere) {
    frame(true, Vec2(500.0f, 300.0f));
    EXPECT_EQ(stick.basePosition(), Vec2(500.0f, 300.0f));
    EXPECT_TRUE(stick.held());
    // Half the radius to the right and up (screen y grows down, "Vertical" grows up).
    frame(true, Vec2(500.0f + stick.radius * 0.5f, 300.0f - stick.radius * 0.5f));
    EXPECT_FLOAT_EQ(stick.axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(stick.axis("Vertical"), 0.5f);
    EXPECT_EQ(stick.axis("Other"), 0.0f);
    // Far beyond the rim: full deflection in that direction.
    frame(true, Vec2(500.0f, 300.0f + stick.radius * 4.0f));
    EXPECT_FLOAT_EQ(stick.axis("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(stick.axis("Horizontal"), 0.0f);
    EXPECT_EQ(stick.knobPosition(), Vec2(500.0f, 300.0f + stick.radius));
    frame(false, Vec2(500.0f, 400.0f));
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.axes(), Vec2(0.0f));
    EXPECT_EQ(stick.basePosition(), stick.restPosition);
}

TEST_F(FloatingJoystick, OnlyTheLeftTwoThirdsAndNotOverUi) {
    frame(true, Vec2(900.0f, 300.0f));  // right third
    EXPECT_FALSE(stick.held());
    frame(false, Vec2(900.0f, 300.0f));

    int clicks = 0;
    button("Pause", canvas, Vec2(100.0f), Vec2(100.0f), clicks);
    frame(true, Vec2(150.0f));
    EXPECT_FALSE(stick.held()) << "a press on a button must not steer";
    frame(true, Vec2(400.0f));  // dragging off the button still does not start steering
    EXPECT_FALSE(stick.held());
    frame(false, Vec2(400.0f));
}

TEST_F(FloatingJoystick, WorksInCanvasUnitsOnALargerWindow) {
    input.setScreenSize(Vec2(2560.0f, 1620.0f));  // twice the reference and its banner strip
    frame(true, Vec2(1000.0f, 600.0f));
    EXPECT_EQ(stick.basePosition(), Vec2(500.0f, 300.0f));
    frame(true, Vec2(1000.0f + stick.radius, 600.0f));  // half the radius in canvas units
    EXPECT_FLOAT_EQ(stick.axis("Horizontal"), 0.5f);
}

TEST_F(FloatingJoystick, RestsBottomLeftAndTakesTheLeftTwoThirdsOfEveryWindowShape) {
    struct Shape {
        Vec2 window;  // pixels
        Vec2 canvas;  // the same in canvas units
    };
    const Shape shapes[] = {
        {{2560.0f, 810.0f}, {2560.0f, 810.0f}},    // a wide window
        {{1280.0f, 1024.0f}, {1280.0f, 1024.0f}},  // a taller one
        {{720.0f, 1370.0f}, {720.0f, 1370.0f}},    // upright
        {{1440.0f, 2740.0f}, {720.0f, 1370.0f}},   // upright, twice as many pixels
    };
    for (const Shape& s : shapes) {
        input.setScreenSize(s.window);
        const float toPixels = s.window.x / s.canvas.x;
        const std::string what =
            std::to_string(int(s.window.x)) + "x" + std::to_string(int(s.window.y));
        engine.step();
        // As far from the left edge and from the bottom edge above the banner as on the
        // reference screen.
        EXPECT_EQ(stick.basePosition(),
                  Vec2(stick.restPosition.x,
                       s.canvas.y - Canvas::kBannerStrip - (720.0f - stick.restPosition.y)))
            << what;
        const float y = s.canvas.y * 0.5f;
        frame(true, Vec2(s.canvas.x * 0.6f, y) * toPixels);
        EXPECT_TRUE(stick.held()) << what << ": a press left of two thirds steers";
        frame(false, Vec2(s.canvas.x * 0.6f, y) * toPixels);
        frame(true, Vec2(s.canvas.x * 0.7f, y) * toPixels);
        EXPECT_FALSE(stick.held()) << what << ": a press right of two thirds does not";
        frame(false, Vec2(s.canvas.x * 0.7f, y) * toPixels);
    }
}

TEST_F(FloatingJoystick, KeyboardAxesSteerLikeAHeldPointer) {
    input.setKeyAxes(Vec2(1.0f, 0.0f));
    engine.step();
    EXPECT_TRUE(stick.held());
    EXPECT_FLOAT_EQ(stick.axis("Horizontal"), 1.0f);
    // Two keys at once stay within the unit circle.
    input.setKeyAxes(Vec2(1.0f, 1.0f));
    engine.step();
    EXPECT_NEAR(glm::length(stick.axes()), 1.0f, 1e-5f);
    EXPECT_EQ(stick.basePosition(), stick.restPosition);
    input.setKeyAxes(Vec2(0.0f));
    engine.step();
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.axes(), Vec2(0.0f));
}

}  // namespace
