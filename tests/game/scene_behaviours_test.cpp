// Small scene behaviours: popping in from zero size, spinning and the pulsing button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/arena/hud/button_zfix.h"
#include "game/arena/hud/rotate.h"
#include "game/arena/hud/scale_zero_pos.h"
#include "platform/engine/engine.h"

using namespace platform;

namespace {

void expectNear(const Vec3& got, const Vec3& want, float eps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST(ScaleZeroPosTest, HalvesTheGapEachFrameAtThirtyHzEndsAtUnitScaleAndLeavesAfterFourSeconds) {
    World world;
    const float dt = 1.0f / 30.0f;
    GameObject& g = world.create("Effect");
    g.transform().setLocalScale(Vec3(3.0f, 0.5f, 2.0f));  // the template's own scale
    const Ref<GameObject> effect = g.ref();
    Ref<ScaleZeroPos> pop = g.add<ScaleZeroPos>().ref<ScaleZeroPos>();

    float expected = 0.0f;
    for (int i = 0; i < 3; ++i) {
        world.step(dt);
        expected += (1.0f - expected) * 0.5f;
        expectNear(g.transform().localScale(), Vec3(expected), 1e-5f);
    }
    while (world.time().time < 3.9)
        world.step(dt);
    EXPECT_TRUE(pop);
    EXPECT_EQ(g.transform().localScale(), Vec3(1.0f));
    while (world.time().time < 4.1)
        world.step(dt);
    EXPECT_FALSE(pop);

    // Once the behaviour is gone nothing moves the scale any more, and the object stays.
    g.transform().setLocalScale(Vec3(2.0f));
    world.step(dt);
    EXPECT_EQ(g.transform().localScale(), Vec3(2.0f));
    EXPECT_TRUE(effect);
}

TEST(RotateTest, QuarterTurnPerSecondAboutOwnUpAtAnyFrameRate) {
    for (const int fps : {10, 30, 60, 144}) {
        SCOPED_TRACE(fps);
        World world;
        GameObject& g = world.create("Spinner");
        const Quat tilt = quatFromEuler(Vec3(0.0f, 0.0f, 30.0f));  // own up leans to one side
        g.transform().setLocalRotation(tilt);
        g.add<Rotate>().RotVector3 = Vec3(0.0f, 90.0f, 0.0f);
        for (int i = 0; i < fps; ++i)
            world.step(1.0f / float(fps));
        expectNear(g.transform().up(), tilt * kUp, 1e-4f);
        // A quarter turn about its own up takes its forward to where its right axis was.
        expectNear(g.transform().forward(), tilt * kRight, 1e-4f);
    }
}

TEST(RotateTest, FramesOfChangingLengthAndRateAddUp) {
    World world;
    GameObject& g = world.create("Spinner");
    Rotate& spin = g.add<Rotate>();
    spin.RotVector3 = Vec3(0.0f, 90.0f, 0.0f);
    world.step(0.1f);  // the spin starts
    const float start = yawFromQuat(g.transform().localRotation());
    // Half a second in frames of changing length: 45 degrees.
    for (const float dt : {0.1f, 0.05f, 0.05f, 0.1f, 0.02f, 0.08f, 0.1f})
        world.step(dt);
    EXPECT_NEAR(deltaAngle(start, yawFromQuat(g.transform().localRotation())), 45.0f, 1e-3f);
    // A new rate takes effect at once, even with frames as long as before.
    spin.RotVector3 = Vec3(0.0f, -90.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
        world.step(0.1f);
    EXPECT_NEAR(deltaAngle(start, yawFromQuat(g.transform().localRotation())), 0.0f, 1e-3f);
}

TEST(ButtonZfixTest, SceneZerosPulseBetweenOneAndOnePointTwo) {
    World world;
    const float dt = 1.0f / 60.0f;
    GameObject& g = world.create("B_Play");
    g.transform().setLocalScale(Vec3(1.0f, 2.0f, 0.5f));
    auto& pulse = g.add<ButtonZfix>();
    world.step(dt);
    const Vec3 s = g.transform().localScale();
    EXPECT_LT(s.x, 1.0f);
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.y, s.z);
    EXPECT_EQ(pulse.startSc, 1.0f);
    EXPECT_FLOAT_EQ(pulse.speed, 0.3f);
    EXPECT_FLOAT_EQ(pulse.scale, 1.2f);
    EXPECT_EQ(pulse.step, 0);

    // Time each half of the pulse over a few cycles.
    const float d = 0.3f * dt;
    int frame = 1;
    int lastTurn = 1;
    int turns = 0;
    int lastStep = pulse.step;
    float lo = s.x;
    float hi = s.x;
    while (turns < 4) {
        world.step(dt);
        ++frame;
        const float sc = g.transform().localScale().x;
        lo = std::min(lo, sc);
        hi = std::max(hi, sc);
        if (pulse.step != lastStep) {
            EXPECT_NEAR(float(frame - lastTurn) * dt, 0.2f / 0.3f, 0.05f);
            lastTurn = frame;
            lastStep = pulse.step;
            ++turns;
        }
        ASSERT_LT(frame, 1000);
    }
    EXPECT_GE(lo, 1.0f - d - 1e-5f);
    EXPECT_LE(hi, 1.2f + d + 1e-5f);
    EXPECT_GT(hi, 1.2f);
}

TEST(ButtonZfixTest, SceneValuesAreKept) {
    World world;
    GameObject& g = world.create("B_Merge");
    g.transform().setLocalScale(Vec3(2.0f));
    auto& pulse = g.add<ButtonZfix>();
    pulse.speed = 1.0f;
    pulse.scale = 1.5f;
    float hi = 0.0f;
    for (int i = 0; i < 240; ++i) {
        world.step(1.0f / 60.0f);
        hi = std::max(hi, g.transform().localScale().x);
    }
    EXPECT_EQ(pulse.speed, 1.0f);
    EXPECT_EQ(pulse.scale, 1.5f);
    EXPECT_GT(hi, 3.0f);
    EXPECT_LT(hi, 3.0f + 1.0f / 60.0f + 1e-4f);
}
