// The primitive meshes: their documented sizes, triangles that face outwards, which the
// renderer's back-face culling depends on, and the outline each level of detail keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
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
            // Never outside the bounds; a sphere cut from an icosahedron need not reach them on
            // every axis, nor a round shape of few segments (a hexagon) across its axis, but they
            // fall short by no more than their outline depth.
            const float across = s.mesh == Mesh::Ring ? 1.0f : 0.5f;
            for (int axis = 0; axis < 3; ++axis) {
                const float shortBy =
                    s.mesh == Mesh::Sphere || axis != 1 ? across * outlineDepth(s.mesh, d) : 0.0f;
                EXPECT_GE(lo[axis], s.min[axis] - 1e-4f) << s.name << " axis " << axis;
                EXPECT_LE(lo[axis], s.min[axis] + shortBy + 1e-4f) << s.name << " axis " << axis;
                EXPECT_LE(hi[axis], s.max[axis] + 1e-4f) << s.name << " axis " << axis;
                EXPECT_GE(hi[axis], s.max[axis] - shortBy - 1e-4f) << s.name << " axis " << axis;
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

// A triangle with no area draws nothing, but the rasteriser still shades its corners and sets
// it up: a band that narrows to a point (a cone's) must not bring one a segment.
TEST(MeshShapes, EveryTriangleHasAnArea) {
    for (const Shape& s : kShapes)
        for (const MeshDetail& d : kMeshDetails) {
            const MeshData m = buildMesh(s.mesh, d);
            EXPECT_EQ(faces(m).size(), m.indices.size() / 3)
                << s.name << " at " << d.segments << " segments";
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

/// The deepest point, as a share of the radius, of any edge of `m` between two corners on the
/// outline (`onOutline`) inside the true shape, whose distance from a surface point `p` is
/// `inside(p)` (0 on the surface).
template <class OnOutline, class Inside>
float deepestEdge(const MeshData& m, OnOutline onOutline, Inside inside) {
    float deepest = 0.0f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Vec3 a = position(m, m.indices[t + e]),
                       b = position(m, m.indices[t + (e + 1) % 3]);
            if (!onOutline(a) || !onOutline(b)) continue;
            for (float s = 0.0f; s <= 1.0f; s += 0.125f)
                deepest = std::max(deepest, inside(a + (b - a) * s) / 0.5f);
        }
    return deepest;
}

// The level chosen for a size on screen rests on outlineDepth: it must be what the built meshes
// have, or outlines of some levels fall further inside than the tolerance allows. Seen from
// above, the outline of a disc or of a cylinder is the rim.
TEST(MeshShapes, OutlineDepthIsTheDeepestRimOfTheBuiltMesh) {
    auto across = [](Vec3 p) { return glm::length(Vec3(p.x, 0.0f, p.z)); };
    auto onRim = [&](Vec3 p) { return across(p) > 0.499f; };
    auto inside = [&](Vec3 p) { return 0.5f - across(p); };
    for (const MeshDetail& d : kMeshDetails)
        for (Mesh mesh : {Mesh::Disc, Mesh::Cylinder})
            EXPECT_NEAR(deepestEdge(buildMesh(mesh, d), onRim, inside), outlineDepth(mesh, d),
                        1e-3f)
                << int(mesh) << " at " << d.segments << " segments";
}

/// The point of the segment from `a` to `b` nearest to `p`.
Vec3 nearestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len = glm::dot(ab, ab);
    return len > 0.0f ? a + ab * std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : a;
}

// What a player sees: seen from any side, the outline of a sphere or a capsule (the edges between
// faces turned towards the eye and away from it) comes no further inside the true outline than
// outlineDepth says, and it does come close to that depth from some side.
TEST(MeshShapes, RoundOutlinesFromEverySideStayWithinTheirDepth) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    struct Round {
        Mesh mesh;
        Vec3 a, b;  // the line the true shape is 0.5 round
    };
    for (const Round& r : {Round{Mesh::Sphere, Vec3(0.0f), Vec3(0.0f)},
                           Round{Mesh::Capsule, Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0)}})
        for (const MeshDetail& d : kMeshDetails) {
            const MeshData m = buildMesh(r.mesh, d);
            // The faces on each side of every edge, and the edge's own corners. Corners made
            // twice (at the seam of a band) differ in the last bits, so edges are matched on
            // corners rounded to 1e-4.
            struct Edge {
                Vec3 a, b;
                std::vector<Vec3> normals;
            };
            using Key = std::array<float, 6>;
            std::map<Key, Edge> edges;
            auto rounded = [](Vec3 v) { return glm::round(v * 1e4f) / 1e4f; };
            for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                const Vec3 c[3] = {position(m, m.indices[t]), position(m, m.indices[t + 1]),
                                   position(m, m.indices[t + 2])};
                const Vec3 n = glm::cross(c[1] - c[0], c[2] - c[0]);
                if (glm::length(n) < 1e-9f) continue;
                for (int e = 0; e < 3; ++e) {
                    Vec3 a = c[e], b = c[(e + 1) % 3];
                    Vec3 i = rounded(a), j = rounded(b);
                    if (std::make_tuple(j.x, j.y, j.z) < std::make_tuple(i.x, i.y, i.z)) {
                        std::swap(i, j);
                        std::swap(a, b);
                    }
                    Edge& edge =
                        edges.try_emplace(Key{i.x, i.y, i.z, j.x, j.y, j.z}, Edge{a, b, {}})
                            .first->second;
                    edge.normals.push_back(glm::normalize(n));
                }
            }
            float deepest = 0.0f;
            for (int view = 0; view < 60; ++view) {
                const Vec3 eye = glm::normalize(Vec3(unit(gen), unit(gen), unit(gen)));
                auto flat = [&](Vec3 p) { return p - eye * glm::dot(p, eye); };
                for (const auto& [key, edge] : edges) {
                    const std::vector<Vec3>& normals = edge.normals;
                    if (normals.size() != 2) continue;  // the seam of a band: no face on one side
                    if ((glm::dot(normals[0], eye) > 0.0f) == (glm::dot(normals[1], eye) > 0.0f))
                        continue;
                    for (float s = 0.0f; s <= 1.0f; s += 0.125f) {
                        const Vec3 p = flat(edge.a + (edge.b - edge.a) * s);
                        const float out =
                            glm::length(p - nearestOnSegment(p, flat(r.a), flat(r.b)));
                        deepest = std::max(deepest, (0.5f - out) / 0.5f);
                    }
                }
            }
            const float depth = outlineDepth(r.mesh, d);
            EXPECT_LE(deepest, depth + 1e-4f) << int(r.mesh) << " at " << d.segments;
            EXPECT_GE(deepest, depth * 0.5f)
                << int(r.mesh) << " at " << d.segments << ": the depth is far from what is seen";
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
            ASSERT_LT(level, detailLevels(mesh));
            EXPECT_GE(level, previous) << "larger on screen, never coarser";
            previous = level;
            const float miss = radius * outlineDepth(mesh, kMeshDetails[level]);
            if (level < detailLevels(mesh) - 1) {
                EXPECT_LE(miss, kOutlineTolerancePixels) << int(mesh) << " at " << radius;
            }
            if (level > 0) {
                EXPECT_GT(radius * outlineDepth(mesh, kMeshDetails[level - 1]),
                          kOutlineTolerancePixels)
                    << int(mesh) << " at " << radius << ": a coarser level would do";
            }
        }
        EXPECT_EQ(detailFor(mesh, 30000.0f), detailLevels(mesh) - 1) << "the finest when none does";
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

/// The triangles of a mesh as corner triples, each turned to start at its least index, in order.
std::vector<std::array<std::uint16_t, 3>> sortedTriangles(const MeshData& m) {
    std::vector<std::array<std::uint16_t, 3>> out;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::array<std::uint16_t, 3> tri{m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        out.push_back(tri);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The renderer draws a mesh cut in arcs as the runs of its pieces in view: the pieces must run
// through the whole index list once, each arc's box must hold its triangles (else a visible part
// is culled), and the boxes must be the arc's own (else nothing is culled).
TEST(MeshShapes, ArcsRunThroughTheWholeMeshAndEachBoxHoldsItsArc) {
    for (Mesh mesh : {Mesh::Ring, Mesh::Disc, Mesh::Cylinder, Mesh::Cone}) {
        for (const MeshDetail& d : kMeshDetails) {
            const MeshData built = buildMesh(mesh, d);
            const bool cut =
                (mesh == Mesh::Ring || mesh == Mesh::Disc) && d.segments >= kFirstArcCutSegments;
            EXPECT_EQ(built.pieces.empty(), !cut) << int(mesh) << " at " << d.segments;
            if (d.segments < 16) continue;
            MeshData data = built;
            const int arcs = d.segments / 8;
            cutIntoArcs(data, arcs);
            const std::string what =
                std::to_string(int(mesh)) + " at " + std::to_string(d.segments) + " segments";
            EXPECT_EQ(data.vertices, built.vertices) << what;
            EXPECT_EQ(sortedTriangles(data), sortedTriangles(built)) << what;
            ASSERT_EQ(data.pieces.size(), std::size_t(arcs)) << what;
            std::uint32_t next = 0;
            for (const MeshPiece& p : data.pieces) {
                EXPECT_EQ(p.firstIndex, next) << what;
                EXPECT_EQ(p.indexCount % 3, 0u) << what;
                next = p.firstIndex + p.indexCount;
                for (std::uint32_t i = p.firstIndex; i < next; ++i) {
                    const Vec3 v = position(data, data.indices[i]) - p.centre;
                    EXPECT_LE(std::fabs(v.x), p.halfSize.x + 1e-5f) << what;
                    EXPECT_LE(std::fabs(v.y), p.halfSize.y + 1e-5f) << what;
                    EXPECT_LE(std::fabs(v.z), p.halfSize.z + 1e-5f) << what;
                }
                // Piece k holds the triangles whose middles lie in the k-th arc from +z, turning
                // towards +x (a degenerate one at the cone's tip on its border goes to either).
                const std::size_t k = std::size_t(&p - data.pieces.data());
                for (std::uint32_t i = p.firstIndex; i < next; i += 3) {
                    const Vec3 middle =
                        (position(data, data.indices[i]) + position(data, data.indices[i + 1]) +
                         position(data, data.indices[i + 2])) /
                        3.0f;
                    const float turn = std::atan2(middle.x, middle.z) / 6.28318531f;
                    auto inArc = [&](float t) {
                        return t * float(arcs) >= float(k) - 1e-3f &&
                               t * float(arcs) <= float(k + 1) + 1e-3f;
                    };
                    EXPECT_TRUE(inArc(turn) || inArc(turn + 1.0f)) << what << " turn " << turn;
                }
            }
            EXPECT_EQ(next, std::uint32_t(data.indices.size())) << what;
        }
    }
}

}  // namespace
