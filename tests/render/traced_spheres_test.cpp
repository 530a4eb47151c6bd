// Opaque spheres traced per pixel: the square they are drawn on must face the way the vertex
// stage turns to the eye (back faces are culled), it must be drawn only where the near plane
// leaves it whole, and the depth rule the tracing works from must hold for the camera's
// projection.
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

TEST(TracedSpheres, QuadIsTheWholeSquareFacingPlusZ) {
    const MeshData quad = sphereQuad();
    ASSERT_EQ(quad.vertices.size(), 4u * 6u);
    ASSERT_EQ(quad.indices.size(), 6u);
    float area = 0.0f;
    for (std::size_t t = 0; t < quad.indices.size(); t += 3) {
        const Vec3 a = at(quad, quad.indices[t]), b = at(quad, quad.indices[t + 1]),
                   c = at(quad, quad.indices[t + 2]);
        const Vec3 cross = glm::cross(b - a, c - a);
        // Counter-clockwise seen from +z, which the vertex stage turns towards the eye.
        EXPECT_GT(cross.z, 0.0f) << "triangle " << t / 3;
        area += 0.5f * cross.z;
    }
    // The whole square from -1 to 1, once.
    EXPECT_FLOAT_EQ(area, 4.0f);
    for (std::uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::fabs(at(quad, i).x), 1.0f);
        EXPECT_EQ(std::fabs(at(quad, i).y), 1.0f);
        EXPECT_EQ(at(quad, i).z, 0.0f);
    }
}

// The square is as wide as the cone from the eye that touches the sphere, at the centre: its
// corners' reach, for the nearest eye allowed, must stay within the checked ball.
TEST(TracedSpheres, SquareStaysWithinTheCheckedReach) {
    const float far2 = kTracedEyeDistance * kTracedEyeDistance;
    const float half = 0.5f * std::sqrt(far2 / (far2 - 0.25f));
    EXPECT_LE(half * std::sqrt(2.0f), kTracedReach);
}

TEST(TracedSpheres, TracedOnlyWhereTheSquareIsWholeBeyondTheNearPlane) {
    // The eye at the origin looking down -z, near plane 0.3 away.
    const Mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    const Vec3 eye(0.0f);
    auto sphere = [](Vec3 centre, Vec3 scale, float turn = 0.0f) {
        return glm::scale(glm::rotate(glm::translate(Mat4(1.0f), centre), turn, Vec3(0, 1, 1)),
                          scale);
    };
    struct Case {
        const char* what;
        Mat4 model;
        bool traced;
    };
    // The centre of a sphere of a quarter size whose checked box touches the near plane.
    const float reach = 0.3f + 0.25f * kTracedReach;
    const Case cases[] = {
        {"far in front", sphere(Vec3(0, 0, -50), Vec3(1.0f)), true},
        {"turned and stretched, in front", sphere(Vec3(3, -2, -20), Vec3(0.5f, 2.0f, 1.4f), 0.7f),
         true},
        {"mirrored, in front", sphere(Vec3(0, 1, -10), Vec3(-1.0f, 1.0f, 1.0f)), true},
        {"checked box just beyond the near plane", sphere(Vec3(0, 0, -reach - 0.01f), Vec3(0.25f)),
         true},
        {"checked box just inside the near plane", sphere(Vec3(0, 0, -reach + 0.01f), Vec3(0.25f)),
         false},
        {"a corner of the checked box, not the sphere, reaching the near plane",
         sphere(Vec3(0, 0, -reach - 0.05f), Vec3(0.25f), 0.9f), false},
        {"eye too near for the square",
         sphere(Vec3(0, 0, -kTracedEyeDistance * 0.2f + 0.01f), Vec3(0.2f)), false},
        {"holding the eye", sphere(Vec3(0, 0, -0.2f), Vec3(1.0f)), false},
        {"behind the eye", sphere(Vec3(0, 0, 10), Vec3(1.0f)), false},
        {"to the side, level with the eye", sphere(Vec3(30, 0, 0), Vec3(1.0f)), false},
        {"flattened to nothing", sphere(Vec3(0, 0, -20), Vec3(1.0f, 0.0f, 1.0f)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sphereBeyondNear(viewProj, c.model, eye), c.traced) << c.what;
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
