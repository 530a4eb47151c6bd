// How much a camera shows at each screen shape: landscape screens keep what they showed, upright
// ones narrow the view as `uprightWidth` says without a jump at the square, and the upright pose
// takes over on tall screens and gives the scene's own pose back on wide ones.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/scene/camera.h"
#include "platform/scene/upright_camera_pose.h"

using namespace platform;

namespace {

/// The view's half extents as tangents, in units of the tangent of half `fieldOfView`.
Vec2 extents(const Camera& c, float aspect) {
    const float unit = std::tan(glm::radians(c.fieldOfView) * 0.5f);
    const float v = std::tan(glm::radians(c.verticalFov(aspect)) * 0.5f) / unit;
    return {v * aspect, v};
}

TEST(CameraView, UprightScreensNarrowTheViewAsSetAndLandscapeOnesKeepIt) {
    struct Case {
        float keptAspect, uprightWidth, aspect;
        Vec2 expected;  // horizontal, vertical
    };
    const float k = 16.0f / 9.0f;
    const Case cases[] = {
        // Landscape: the same with or without an upright width.
        {k, 1.1f, k, {k, 1.0f}},
        {k, 1.1f, 21.0f / 9.0f, {21.0f / 9.0f, 1.0f}},
        {k, 1.1f, 4.0f / 3.0f, {k, k * 0.75f}},
        {k, 1.1f, 1.0f, {k, k}},
        // Upright: a 9:16 screen shows the 16:9 view turned (width 1) or a little wider.
        {k, 1.0f, 9.0f / 16.0f, {1.0f, k}},
        {k, 1.1f, 9.0f / 16.0f, {1.1f, 1.1f * 16.0f / 9.0f}},
        {k, 1.1f, 0.45f, {1.1f, 1.1f / 0.45f}},
        // Between the square and the width asked for, the view narrows with the screen.
        {k, 1.0f, 0.75f, {k * 0.75f, k}},
        // No upright width: the horizontal view stays that of the kept aspect.
        {k, 0.0f, 9.0f / 16.0f, {k, k * 16.0f / 9.0f}},
        // A width beyond the square's view cannot widen an upright screen past the square's.
        {1.0f, 3.0f, 0.5f, {1.0f, 2.0f}},
        // No kept aspect: a fixed vertical view on landscape screens.
        {0.0f, 0.8f, 0.5f, {0.8f, 1.6f}},
        {0.0f, 0.8f, 2.0f, {2.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.fieldOfView = 20.0f;
        cam.keptAspect = c.keptAspect;
        cam.uprightWidth = c.uprightWidth;
        const Vec2 e = extents(cam, c.aspect);
        EXPECT_NEAR(e.x, c.expected.x, 1e-3f)
            << c.keptAspect << " " << c.uprightWidth << " " << c.aspect;
        EXPECT_NEAR(e.y, c.expected.y, 1e-3f)
            << c.keptAspect << " " << c.uprightWidth << " " << c.aspect;
    }
}

TEST(CameraView, TheViewDoesNotJumpWhereTheScreenTurnsUpright) {
    for (const float kept : {0.0f, 16.0f / 9.0f, 2.3f})
        for (const float width : {0.8f, 1.1f}) {
            Camera cam;
            cam.keptAspect = kept;
            cam.uprightWidth = width;
            EXPECT_NEAR(cam.verticalFov(0.9999f), cam.verticalFov(1.0001f), 0.01f)
                << kept << " " << width;
        }
}

TEST(CameraView, TheUprightPoseTakesOverOnTallScreensAndGivesTheScenesPoseBack) {
    Engine engine;
    World& w = engine.world();
    GameObject& g = w.create("Main Camera");
    g.transform().setPosition({0.0f, 10.0f, -8.0f});
    g.transform().setEulerAngles({40.0f, 0.0f, 0.0f});
    auto& cam = g.add<Camera>();
    cam.fieldOfView = 45.0f;
    cam.keptAspect = 2.3f;
    cam.fitAboveBanner = true;
    auto& pose = g.add<UprightCameraPose>();
    pose.position = {0.0f, 20.0f, -5.0f};
    pose.eulerAngles = {70.0f, 0.0f, 0.0f};
    pose.fieldOfView = 60.0f;
    pose.keptAspect = 1.0f;
    const Quat landscape = g.transform().rotation();

    struct Step {
        Vec2 window;
        bool upright;
    };
    for (const Step s : {Step{{1280, 720}, false}, Step{{720, 1280}, true}, Step{{600, 1000}, true},
                         Step{{1280, 720}, false}, Step{{800, 600}, false}}) {
        engine.input().setScreenSize(s.window);
        engine.step();
        const std::string where =
            std::to_string(int(s.window.x)) + "x" + std::to_string(int(s.window.y));
        EXPECT_EQ(pose.uprightFor(s.window), s.upright) << where;
        if (s.upright) {
            EXPECT_EQ(g.transform().position(), Vec3(0.0f, 20.0f, -5.0f)) << where;
            EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f) << where;
            EXPECT_FLOAT_EQ(cam.keptAspect, 1.0f) << where;
        } else {
            EXPECT_EQ(g.transform().position(), Vec3(0.0f, 10.0f, -8.0f)) << where;
            EXPECT_EQ(g.transform().rotation(), landscape) << where;
            EXPECT_FLOAT_EQ(cam.fieldOfView, 45.0f) << where;
            EXPECT_FLOAT_EQ(cam.keptAspect, 2.3f) << where;
        }
    }
}

}  // namespace
