// Opaque spheres traced per pixel: the box they are drawn from must hold the sphere and face out
// (back faces are culled), it must be drawn only where the near plane leaves its near faces
// whole, and the depth rule the tracing works from must hold for the camera's projection.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/render/traced_spheres.h"
#include "platform/scene/camera.h"

using namespace platform;

namespace {

Vec3 at(const MeshData& m, std::uint16_t i) {
    return {m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]};
}

TEST(TracedSpheres, HullIsTheWholeBoxRoundTheSphereFacingOut) {
    const MeshData hull = sphereHull();
    ASSERT_EQ(hull.vertices.size(), 8u * 6u);
    ASSERT_EQ(hull.indices.size(), 36u);
    float area[3][2] = {};  // by the axis a face looks along, and its side
    for (std::size_t t = 0; t < hull.indices.size(); t += 3) {
        const Vec3 a = at(hull, hull.indices[t]), b = at(hull, hull.indices[t + 1]),
                   c = at(hull, hull.indices[t + 2]);
        const Vec3 cross = glm::cross(b - a, c - a);
        const Vec3 middle = (a + b + c) / 3.0f;
        // Facing out: the right-hand normal points away from the centre.
        EXPECT_GT(glm::dot(cross, middle), 0.0f) << "triangle " << t / 3;
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(cross[k]) > std::fabs(cross[axis])) axis = k;
        // Flat on one face of the box, so that the faces cover the sphere's picture.
        EXPECT_NEAR(std::fabs(a[axis]), 0.5f, 1e-6f);
        EXPECT_EQ(a[axis], b[axis]);
        EXPECT_EQ(a[axis], c[axis]);
        area[axis][a[axis] > 0.0f] += 0.5f * glm::length(cross);
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(area[axis][side], 1.0f, 1e-6f) << "axis " << axis << " side " << side;
    // Every corner of the box, and so the whole sphere of radius 0.5 with it.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::fabs(at(hull, std::uint16_t(i))[k]), 0.5f);
}

TEST(TracedSpheres, HullIsDrawnOnlyWhollyBeyondTheNearPlane) {
    // The eye at the origin looking down -z, near plane 0.3 away.
    const Mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    auto sphere = [](Vec3 centre, Vec3 scale, float turn = 0.0f) {
        return glm::scale(glm::rotate(glm::translate(Mat4(1.0f), centre), turn, Vec3(0, 1, 1)),
                          scale);
    };
    struct Case {
        const char* what;
        Mat4 model;
        bool drawn;
    };
    const Case cases[] = {
        {"far in front", sphere(Vec3(0, 0, -50), Vec3(1.0f)), true},
        {"turned and stretched, in front", sphere(Vec3(3, -2, -20), Vec3(0.5f, 2.0f, 1.4f), 0.7f),
         true},
        {"box's near face just beyond the near plane", sphere(Vec3(0, 0, -0.81f), Vec3(1.0f)),
         true},
        {"box's near face just inside the near plane", sphere(Vec3(0, 0, -0.79f), Vec3(1.0f)),
         false},
        {"a box corner, not the sphere, reaching the near plane",
         sphere(Vec3(0, 0, -0.3f - 0.6f), Vec3(1.0f), 0.9f), false},
        {"holding the eye", sphere(Vec3(0, 0, -0.2f), Vec3(1.0f)), false},
        {"behind the eye", sphere(Vec3(0, 0, 10), Vec3(1.0f)), false},
        {"to the side, level with the eye", sphere(Vec3(30, 0, 0), Vec3(1.0f)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hullBeyondNear(viewProj, c.model), c.drawn) << c.what;
}

// The fragment stage knows the depth where the ray enters the box, and how much farther from
// the eye the hit is; the depth of the hit follows from the depth at infinity alone.
TEST(TracedSpheres, DepthAlongARayFollowsFromTheDepthAtInfinity) {
    World w;
    GameObject& g = w.create("Camera");
    g.transform().setPosition(Vec3(4.0f, 55.0f, -38.0f));
    g.transform().setRotation(lookRotation(Vec3(0.0f, -55.0f, 38.0f)));
    Camera& cam = g.add<Camera>();
    cam.fieldOfView = 16.0f;
    cam.fitAboveBanner = true;  // an off-centre view
    const Vec2 size(1280.0f, 720.0f);
    const Mat4 projection = cam.projectionMatrix(size);
    const Mat4 viewProj = projection * cam.viewMatrix();
    const Vec3 eye = g.transform().position();
    // The whole range, and the narrowest and a middle slice of DepthSlices.
    const float ranges[][2] = {{0.0f, 1.0f}, {0.0f, 1.0f / 256.0f}, {0.125f, 0.25f}};
    for (const auto& range : ranges) {
        const std::optional<float> infinity = depthAtInfinity(projection, range[0], range[1]);
        ASSERT_TRUE(infinity.has_value());
        auto windowDepth = [&](Vec3 world) {
            const Vec4 clip = viewProj * Vec4(world, 1.0f);
            return range[0] + (range[1] - range[0]) * (clip.z / clip.w * 0.5f + 0.5f);
        };
        for (const Vec3 target : {Vec3(0.0f), Vec3(6.0f, 1.0f, 3.0f), Vec3(-9.0f, 0.5f, -4.0f)}) {
            const Vec3 entry = eye + (target - eye) * 0.97f;
            for (const float farther : {1.0f, 1.002f, 1.01f, 1.03f}) {
                const Vec3 hit = eye + (entry - eye) * farther;
                const float rule = *infinity + (windowDepth(entry) - *infinity) / farther;
                // Within one step of a 24-bit depth slice, and the rounding of the values.
                const float step = (range[1] - range[0]) / float(1 << 24);
                EXPECT_NEAR(rule, windowDepth(hit), step + 4.0f * 1.2e-7f * windowDepth(hit))
                    << "towards " << target.x << ", " << target.z << " farther " << farther;
            }
        }
    }
    // No rule for a projection whose w is not the depth in the view.
    EXPECT_FALSE(depthAtInfinity(glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f), 0.0f, 1.0f));
}

}  // namespace
