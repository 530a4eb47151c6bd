// The primitive meshes: their documented sizes, triangles that face outwards, which the
// renderer's back-face culling depends on, and the outline each level of detail keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/render/mesh_shapes.h"

using namespace platform;

namespace {

struct Shape {
    Mesh mesh;
    const char* name;
    Vec3 min, max;  // the documented bounds
    bool closed;    // a solid whose faces all point away from its middle
};

const Shape kShapes[] = {
    {Mesh::Box, "Box", Vec3(-0.5f), Vec3(0.5f), true},
    {Mesh::Sphere, "Sphere", Vec3(-0.5f), Vec3(0.5f), true},
    {Mesh::Capsule, "Capsule", Vec3(-0.5f, -1.0f, -0.5f), Vec3(0.5f, 1.0f, 0.5f), true},
    {Mesh::Cylinder, "Cylinder", Vec3(-0.5f, -1.0f, -0.5f), Vec3(0.5f, 1.0f, 0.5f), true},
    {Mesh::Cone, "Cone", Vec3(-0.5f), Vec3(0.5f), true},
    {Mesh::Plane, "Plane", Vec3(-0.5f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, 0.5f), false},
    {Mesh::Disc, "Disc", Vec3(-0.5f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, 0.5f), false},
    {Mesh::Ring, "Ring", Vec3(-1.0f, 0.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f), false},
};

Vec3 position(const MeshData& m, std::uint16_t i) {
    return {m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]};
}

/// Right-hand normals of the triangles that are not degenerate, with their centres.
std::vector<std::pair<Vec3, Vec3>> faces(const MeshData& m) {
    std::vector<std::pair<Vec3, Vec3>> out;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = position(m, m.indices[t]), b = position(m, m.indices[t + 1]),
                   c = position(m, m.indices[t + 2]);
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) > 1e-7f) out.emplace_back(glm::normalize(n), (a + b + c) / 3.0f);
    }
    return out;
}

TEST(MeshShapes, FitTheirDocumentedSizes) {
    for (const Shape& s : kShapes)
        for (const MeshDetail& d : kMeshDetails) {
            const MeshData m = buildMesh(s.mesh, d);
            ASSERT_FALSE(m.indices.empty()) << s.name;
            ASSERT_EQ(m.indices.size() % 3, 0u) << s.name;
            Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            const std::size_t count = m.vertices.size() / 6;
            for (std::uint16_t i : m.indices)
                ASSERT_LT(i, count) << s.name;
            for (std::size_t i = 0; i < count; ++i) {
                lo = glm::min(lo, position(m, std::uint16_t(i)));
                hi = glm::max(hi, position(m, std::uint16_t(i)));
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(lo[axis], s.min[axis], 1e-4f) << s.name << " axis " << axis;
                EXPECT_NEAR(hi[axis], s.max[axis], 1e-4f) << s.name << " axis " << axis;
            }
        }
}

TEST(MeshShapes, SolidsFaceOutwards) {
    for (const Shape& s : kShapes) {
        if (!s.closed) continue;
        for (const MeshDetail& d : kMeshDetails) {
            const MeshData m = buildMesh(s.mesh, d);
            // Every primitive is convex about its middle, so a face turned inwards points at it.
            const Vec3 middle = (s.min + s.max) * 0.5f;
            for (const auto& [normal, centre] : faces(m))
                ASSERT_GT(glm::dot(normal, centre - middle), 0.0f)
                    << s.name << " has a face turned inwards at " << centre.x << ", " << centre.y
                    << ", " << centre.z;
        }
    }
}

Vec3 normalAt(const MeshData& m, std::uint16_t i) {
    return {m.vertices[i * 6u + 3], m.vertices[i * 6u + 4], m.vertices[i * 6u + 5]};
}

/// Whether the three corners of every triangle carry one normal.
bool everyTriangleHasOneNormal(const MeshData& m) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = normalAt(m, m.indices[t]);
        if (a != normalAt(m, m.indices[t + 1]) || a != normalAt(m, m.indices[t + 2])) return false;
    }
    return true;
}

// The renderer gives meshes with flat faces one colour a triangle, uninterpolated: right only
// while their corners share a normal; a round mesh counted among them would look faceted.
TEST(MeshShapes, FlatFacedMeshesAreTheOnesWithOneNormalATriangle) {
    for (const Shape& s : kShapes)
        for (const MeshDetail& d : kMeshDetails)
            EXPECT_EQ(hasFlatFaces(s.mesh), everyTriangleHasOneNormal(buildMesh(s.mesh, d)))
                << s.name << " at " << d.segments << " segments";
}

TEST(MeshShapes, FlatShapesFaceUpAndTheRingWallBothWays) {
    for (Mesh flat : {Mesh::Plane, Mesh::Disc})
        for (const auto& [normal, centre] : faces(buildMesh(flat)))
            EXPECT_GT(normal.y, 0.99f) << int(flat);
    int outward = 0, inward = 0;
    for (const auto& [normal, centre] : faces(buildMesh(Mesh::Ring))) {
        const float radial = glm::dot(normal, glm::normalize(Vec3(centre.x, 0.0f, centre.z)));
        ASSERT_GT(std::fabs(radial), 0.99f);
        (radial > 0.0f ? outward : inward)++;
    }
    EXPECT_GT(outward, 0);
    EXPECT_EQ(outward, inward) << "the wall is seen from inside and from outside alike";
}

/// The deepest point, as a share of the radius, of any edge of `m` inside the true shape, whose
/// distance from a surface point `p` is `inside(p)` (0 on the surface).
template <class Inside>
float deepestEdge(const MeshData& m, Inside inside) {
    float deepest = 0.0f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Vec3 a = position(m, m.indices[t + e]),
                       b = position(m, m.indices[t + (e + 1) % 3]);
            for (float s = 0.0f; s <= 1.0f; s += 0.125f)
                deepest = std::max(deepest, inside(a + (b - a) * s) / 0.5f);
        }
    return deepest;
}

// The level chosen for a size on screen rests on outlineDepth: it must be what the built meshes
// have, or outlines of some levels fall further inside than the tolerance allows.
TEST(MeshShapes, OutlineDepthIsTheDeepestEdgeOfTheBuiltMesh) {
    auto sphere = [](Vec3 p) { return 0.5f - glm::length(p); };
    auto capsule = [](Vec3 p) {
        return 0.5f - glm::length(p - Vec3(0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f));
    };
    // Seen from above, the rim of a disc or of a cylinder's cap.
    auto rim = [](Vec3 p) {
        const float r = glm::length(Vec3(p.x, 0.0f, p.z));
        return r > 0.45f ? 0.5f - r : 0.0f;
    };
    for (const MeshDetail& d : kMeshDetails) {
        EXPECT_NEAR(deepestEdge(buildMesh(Mesh::Sphere, d), sphere), outlineDepth(Mesh::Sphere, d),
                    1e-3f)
            << d.segments << " segments";
        EXPECT_NEAR(deepestEdge(buildMesh(Mesh::Capsule, d), capsule),
                    outlineDepth(Mesh::Capsule, d), 1e-3f)
            << d.segments << " segments";
        EXPECT_NEAR(deepestEdge(buildMesh(Mesh::Disc, d), rim), outlineDepth(Mesh::Disc, d), 1e-3f)
            << d.segments << " segments";
        EXPECT_NEAR(deepestEdge(buildMesh(Mesh::Cylinder, d), rim), outlineDepth(Mesh::Cylinder, d),
                    1e-3f)
            << d.segments << " segments";
    }
}

TEST(MeshShapes, DetailIsTheCoarsestWhoseOutlineStaysWithinTolerance) {
    for (Mesh mesh :
         {Mesh::Sphere, Mesh::Capsule, Mesh::Cylinder, Mesh::Cone, Mesh::Disc, Mesh::Ring}) {
        int previous = 0;
        for (float radius :
             {0.5f, 1.5f, 3.0f, 6.0f, 10.0f, 16.0f, 25.0f, 40.0f, 70.0f, 120.0f, 400.0f, 3000.0f}) {
            const int level = detailFor(mesh, radius);
            ASSERT_GE(level, 0);
            ASSERT_LT(level, kMeshDetailCount);
            EXPECT_GE(level, previous) << "larger on screen, never coarser";
            previous = level;
            const float miss = radius * outlineDepth(mesh, kMeshDetails[level]);
            if (level < kMeshDetailCount - 1) {
                EXPECT_LE(miss, kOutlineTolerancePixels) << int(mesh) << " at " << radius;
            }
            if (level > 0) {
                EXPECT_GT(radius * outlineDepth(mesh, kMeshDetails[level - 1]),
                          kOutlineTolerancePixels)
                    << int(mesh) << " at " << radius << ": a coarser level would do";
            }
        }
        EXPECT_EQ(detailFor(mesh, 3000.0f), kMeshDetailCount - 1) << "the finest when none does";
    }
    EXPECT_EQ(detailFor(Mesh::Box, 3000.0f), 0) << "a box has no curve";
}

TEST(MeshShapes, RoundRadiusFollowsTheScaleOfTheCurve) {
    const Mat4 m = glm::scale(glm::rotate(Mat4(1.0f), 0.7f, kUp), Vec3(2.0f, 6.0f, 3.0f));
    EXPECT_NEAR(roundRadius(Mesh::Sphere, m), 3.0f, 1e-5f);    // its longest axis
    EXPECT_NEAR(roundRadius(Mesh::Capsule, m), 3.0f, 1e-5f);   // caps stretched with y
    EXPECT_NEAR(roundRadius(Mesh::Cylinder, m), 1.5f, 1e-5f);  // round across, straight along
    EXPECT_NEAR(roundRadius(Mesh::Disc, m), 1.5f, 1e-5f);
    EXPECT_NEAR(roundRadius(Mesh::Ring, m), 3.0f, 1e-5f);  // a ring is 1 across its radius
    EXPECT_EQ(roundRadius(Mesh::Box, m), 0.0f);
    EXPECT_EQ(roundRadius(Mesh::Plane, m), 0.0f);
}

}  // namespace
