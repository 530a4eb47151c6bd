// Culling must never drop what the camera sees: the bounding spheres hold their meshes, and the
// frustum keeps every sphere that reaches into the view.
#include <gtest/gtest.h>

#include "platform/render/frustum.h"
#include "platform/render/mesh_shapes.h"

using namespace platform;

TEST(Frustum, BoundingSpheresHoldEveryVertexSnugly) {
    const Mesh meshes[] = {Mesh::Box,  Mesh::Sphere, Mesh::Capsule, Mesh::Cylinder,
                           Mesh::Cone, Mesh::Plane,  Mesh::Disc,    Mesh::Ring};
    for (Mesh mesh : meshes) {
        float farthest = 0.0f;
        for (MeshDetail detail : {MeshDetail{8, 6}, MeshDetail{16, 10}, MeshDetail{32, 18}}) {
            const MeshData data = buildMesh(mesh, detail);
            for (std::size_t i = 0; i + 5 < data.vertices.size(); i += 6)
                farthest =
                    std::max(farthest, glm::length(Vec3(data.vertices[i], data.vertices[i + 1],
                                                        data.vertices[i + 2])));
        }
        EXPECT_LE(farthest, boundingRadius(mesh) + 1e-4f) << int(mesh);
        EXPECT_GE(farthest, boundingRadius(mesh) * 0.95f) << int(mesh);
    }
}

TEST(Frustum, KeepsWhatReachesIntoTheViewAndDropsTheRest) {
    // Looking along +z from the origin, 90 degrees high, square, near 1, far 100.
    const Mat4 viewProj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                          glm::lookAt(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f));
    const Frustum f(viewProj);
    struct Case {
        Vec3 centre;
        float radius;
        bool kept;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0.1f, true, "ahead"},
        {{0, 0, -10}, 1.0f, false, "behind"},
        {{0, 0, -10}, 11.5f, true, "behind but large enough to reach past the near plane"},
        {{11, 0, 10}, 0.5f, false, "right of the view"},
        {{11, 0, 10}, 1.0f, true, "right of the view, touching its edge"},
        {{0, -30, 10}, 5.0f, false, "below"},
        {{0, 0, 120}, 5.0f, false, "past the far plane"},
        {{0, 0, 102}, 5.0f, true, "straddling the far plane"},
        {{9.9f, 9.9f, 10}, 0.01f, true, "in the corner"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.mayContain(c.centre, c.radius), c.kept) << c.what;
}

TEST(Frustum, ScaledRadiusTakesTheLargestAxis) {
    const Mat4 model =
        glm::scale(glm::rotate(glm::translate(Mat4(1.0f), Vec3(4, 5, 6)), 0.7f, Vec3(0, 1, 0)),
                   Vec3(2.0f, 0.5f, -3.0f));
    EXPECT_NEAR(scaledRadius(model, 0.5f), 1.5f, 1e-5f);
}
