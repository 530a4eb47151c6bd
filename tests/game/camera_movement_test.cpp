// The follow camera: its glide after the player's creature and its field of view changes.
#include <gtest/gtest.h>

#include <vector>

#include "game/arena/round/camera_movement.h"
#include "platform/engine/engine.h"
#include "platform/scene/camera.h"

using namespace platform;

namespace {

class CameraMovementTest : public ::testing::Test {
  protected:
    /// Builds the camera rig; `zoom` is written to the stored settings first when not null.
    void build(float view, const int* zoom = nullptr) {
        if (zoom) engine.settings().setInt("s_zoom", *zoom);
        GameObject& h = world().create("Hero");
        hero = h.ref();
        GameObject& c = world().create("Main Camera");
        camera = &c.add<Camera>();
        camera->fieldOfView = 60.0f;  // the scene's own value, replaced at start
        mover = &c.add<CameraMovement>();
        mover->hero = hero;
        mover->view = view;
        mover->vectorCorrection = Vec3(0.0f, 55.0f, -38.0f);
    }
    World& world() { return engine.world(); }
    /// One frame holding exactly one physics tick.
    void tick() { world().step(world().time().fixedDeltaTime); }

    Engine engine;
    Ref<GameObject> hero;
    Camera* camera = nullptr;
    CameraMovement* mover = nullptr;
};

}  // namespace

TEST_F(CameraMovementTest, GlideFactorIsSpeedTimesStepLimitedToOne) {
    struct Case {
        float speed;
        float factor;  // fraction of the gap closed in one physics tick of 0.02 s
    };
    for (const Case c : {Case{5.0f, 0.1f}, Case{50.0f, 1.0f}, Case{500.0f, 1.0f}}) {
        SCOPED_TRACE(c.speed);
        build(16.0f);
        mover->speed = c.speed;
        hero->transform().setPosition(Vec3(10.0f, 0.0f, 4.0f));
        const Vec3 start(1.0f, 2.0f, 3.0f);
        mover->transform().setPosition(start);
        mover->transform().setEulerAngles(Vec3(50.0f, 0.0f, 0.0f));
        const Quat rotation = mover->transform().rotation();
        tick();
        const Vec3 target = Vec3(10.0f, 55.0f, -34.0f);
        const Vec3 expected = start + (target - start) * c.factor;
        const Vec3 got = mover->transform().position();
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
        EXPECT_EQ(mover->transform().rotation(), rotation);
        world().destroy(mover->gameObject());
        world().destroy(*hero);
        tick();
    }
}

TEST_F(CameraMovementTest, CameraStopsWhenHeroIsGoneButKeepsWidening) {
    build(16.0f);
    mover->speed = 4.0f;
    hero->transform().setPosition(Vec3(20.0f, 0.0f, 0.0f));
    tick();
    mover->SetFieldView(3.0f, 1.0f);
    world().destroy(*hero);
    tick();  // the hero is removed at the end of this frame
    const Vec3 stopped = mover->transform().position();
    const float fov = camera->fieldOfView;
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(mover->transform().position(), stopped);
    EXPECT_GT(camera->fieldOfView, fov);
}

TEST_F(CameraMovementTest, StoredZoomWidensTheStartingFieldOfView) {
    for (const int zoom : {0, 10}) {
        SCOPED_TRACE(zoom);
        build(16.0f, &zoom);
        EXPECT_EQ(camera->fieldOfView, 60.0f);  // applied at start, not at creation
        tick();
        EXPECT_NEAR(camera->fieldOfView, 16.0f + 0.3f * float(zoom), 1e-4f);
        EXPECT_FALSE(mover->doview);
        world().destroy(mover->gameObject());
        tick();
    }
}

TEST_F(CameraMovementTest, WideningRunsAtSevenDegreesPerSecondAndNeverOvershoots) {
    build(16.0f);
    tick();
    mover->SetFieldView(5.0f, 1.0f);
    EXPECT_EQ(mover->view, 21.0f);
    EXPECT_EQ(mover->correct, 1.0f);
    EXPECT_TRUE(mover->doview);
    tick();
    EXPECT_NEAR(camera->fieldOfView, 16.0f + 7.0f * 0.02f, 1e-5f);

    int ticks = 1;
    float last = camera->fieldOfView;
    while (mover->doview && ticks < 1000) {
        tick();
        ++ticks;
        EXPECT_LE(camera->fieldOfView, mover->view);
        EXPECT_GE(camera->fieldOfView, last);
        last = camera->fieldOfView;
    }
    EXPECT_FALSE(mover->doview);
    EXPECT_EQ(camera->fieldOfView, 21.0f);
    EXPECT_EQ(ticks, 36);  // 5 degrees at 0.14 per tick: the 36th tick passes and is set back
    tick();
    EXPECT_EQ(camera->fieldOfView, 21.0f);
}

TEST_F(CameraMovementTest, NewLevelUpDuringAChangeRaisesTheTarget) {
    build(16.0f);
    tick();
    mover->SetFieldView(0.2f, 1.0f);
    tick();  // 16.14: still below 16.2
    EXPECT_TRUE(mover->doview);
    mover->SetFieldView(0.2f, 1.0f);
    tick();  // 16.28: past the first target, short of the second
    EXPECT_TRUE(mover->doview);
    EXPECT_NEAR(camera->fieldOfView, 16.28f, 1e-4f);
    tick();  // 16.42 passes 16.4 and is set back
    EXPECT_FALSE(mover->doview);
    EXPECT_EQ(camera->fieldOfView, mover->view);
    EXPECT_NEAR(camera->fieldOfView, 16.4f, 1e-5f);
}

TEST_F(CameraMovementTest, LevelUpNarrowsAViewWidenedByStoredZoom) {
    const int zoom = 10;
    build(16.0f, &zoom);
    tick();
    ASSERT_NEAR(camera->fieldOfView, 19.0f, 1e-4f);
    mover->SetFieldView(0.2f, 1.0f);
    tick();
    EXPECT_EQ(camera->fieldOfView, mover->view);
    EXPECT_NEAR(camera->fieldOfView, 16.2f, 1e-5f);
    EXPECT_FALSE(mover->doview);
}

TEST_F(CameraMovementTest, NarrowingEndsOnTheTickThatFallsBelowTheTarget) {
    build(20.0f);
    tick();
    mover->SetFieldView(-1.0f, -1.0f);
    EXPECT_EQ(mover->view, 19.0f);
    int ticks = 0;
    while (mover->doview && ticks < 1000) {
        tick();
        ++ticks;
        EXPECT_GE(camera->fieldOfView, mover->view);
    }
    EXPECT_EQ(ticks, 8);  // 1 degree at 0.14 per tick
    EXPECT_EQ(camera->fieldOfView, 19.0f);
}

TEST_F(CameraMovementTest, LevelUpsRaiseTheTargetUpToTwentyFive) {
    build(20.0f);
    for (int i = 0; i < 10; ++i)
        mover->SetFieldView(0.2f, 1.0f);
    EXPECT_NEAR(mover->view, 22.0f, 1e-4f);

    mover->view = 24.9f;
    mover->SetFieldView(0.2f, 1.0f);
    EXPECT_EQ(mover->view, 25.0f);
    for (int i = 0; i < 3; ++i) {
        mover->SetFieldView(0.2f, 1.0f);
        EXPECT_EQ(mover->view, 25.0f);
    }
    mover->SetFieldView(5.0f, 1.0f);  // the long neck's step keeps the same cap
    EXPECT_EQ(mover->view, 25.0f);
}
