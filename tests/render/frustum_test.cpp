// Culling must never drop what the camera sees: the bounding spheres hold their meshes, and the
// frustum keeps every sphere that reaches into the view; a mesh cut at the ground's plane is one
// that reaches under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "platform/render/frustum.h"
#include "platform/render/mesh_shapes.h"

using namespace platform;

TEST(Frustum, BoundingSpheresHoldEveryVertexSnugly) {
    const Mesh meshes[] = {Mesh::Box,  Mesh::Sphere, Mesh::Capsule, Mesh::Cylinder,
                           Mesh::Cone, Mesh::Plane,  Mesh::Disc,    Mesh::Ring};
    for (Mesh mesh : meshes) {
        float farthest = 0.0f;
        for (const MeshDetail& detail : kMeshDetails) {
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

// Skipping the colour clear is only right when the ground really fills every pixel: a corner of
// the view that sees past the shape, past the far plane or from below would show last frame.
TEST(Frustum, CoversViewOnlyWhenTheShapeFillsEveryCorner) {
    const Mat4 arena = glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.3f, 500.0f) *
                       glm::lookAt(Vec3(0, 30, -20), Vec3(0.0f), Vec3(0, 1, 0));
    const Mat4 fromBelow = glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.3f, 500.0f) *
                           glm::lookAt(Vec3(0, -30, -20), Vec3(0.0f), Vec3(0, 1, 0));
    const Mat4 horizon = glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.3f, 500.0f) *
                         glm::lookAt(Vec3(0, 2, 0), Vec3(0, 2, 10), Vec3(0, 1, 0));
    const Mat4 shortSight = glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.3f, 20.0f) *
                            glm::lookAt(Vec3(0, 30, -20), Vec3(0.0f), Vec3(0, 1, 0));
    // Straight down from 10 up, 90 degrees, square: the view meets the ground in a square of
    // half-side 10, its corners 14.14 from the middle, towards the diagonals.
    const Mat4 topDown = glm::perspective(glm::radians(90.0f), 1.0f, 0.3f, 100.0f) *
                         glm::lookAt(Vec3(0, 10, 0), Vec3(0.0f), Vec3(0, 0, 1));
    auto placed = [](Vec3 at, Vec3 scale, float turnDegrees = 0.0f) {
        return glm::scale(
            glm::rotate(glm::translate(Mat4(1.0f), at), glm::radians(turnDegrees), Vec3(0, 1, 0)),
            scale);
    };
    struct Case {
        const Mat4* view;
        Mat4 model;
        Mesh mesh;
        int segments;
        bool covers;
        const char* what;
    };
    const Case cases[] = {
        {&arena, placed(Vec3(0.0f), Vec3(180, 1, 180)), Mesh::Disc, 32, true, "the arena ground"},
        {&arena, placed(Vec3(0.0f), Vec3(200, 1, 200)), Mesh::Plane, 0, true, "a large plane"},
        {&arena, placed(Vec3(0.0f), Vec3(20, 1, 20)), Mesh::Disc, 32, false, "a small disc"},
        {&arena, placed(Vec3(150, 0, 0), Vec3(180, 1, 180)), Mesh::Disc, 32, false,
         "off to one side"},
        {&arena, placed(Vec3(0.0f), Vec3(1000.0f)), Mesh::Sphere, 32, false, "a round mesh"},
        {&arena, placed(Vec3(0.0f), Vec3(-180, 1, 180)), Mesh::Disc, 32, false, "mirrored"},
        {&arena, placed(Vec3(0.0f), Vec3(180, 0, 180)), Mesh::Disc, 32, false, "flattened"},
        {&fromBelow, placed(Vec3(0.0f), Vec3(180, 1, 180)), Mesh::Disc, 32, false,
         "seen from below"},
        {&horizon, placed(Vec3(0.0f), Vec3(180, 1, 180)), Mesh::Disc, 32, false,
         "sky above the horizon"},
        {&shortSight, placed(Vec3(0.0f), Vec3(180, 1, 180)), Mesh::Disc, 32, false,
         "past the far plane"},
        // A disc 30 across, turned so that its edges, not its corners, face the view's corners:
        // a circle would reach them, an octagon does not.
        {&topDown, placed(Vec3(0.0f), Vec3(30, 1, 30), 22.5f), Mesh::Disc, 32, true, "32 segments"},
        {&topDown, placed(Vec3(0.0f), Vec3(30, 1, 30), 22.5f), Mesh::Disc, 8, false, "8 segments"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coversView(*c.view, c.model, c.mesh, c.segments), c.covers) << c.what;
}

// The ground's plane cuts only meshes that reach under it: the lowest point must be the true
// shape's, never above it (what it hid would show through) and not far below it either.
TEST(Frustum, LowestAboveIsTheLowestPointOfTheTrueShape) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Mesh meshes[] = {Mesh::Box,  Mesh::Sphere, Mesh::Capsule, Mesh::Cylinder,
                           Mesh::Cone, Mesh::Plane,  Mesh::Disc,    Mesh::Ring};
    const MeshDetail finest = kMeshDetails[kMeshDetailCount - 1];
    for (Mesh mesh : meshes) {
        const MeshData data = buildMesh(mesh, finest);
        for (int trial = 0; trial < 50; ++trial) {
            const Vec3 scale(0.2f + 2.0f * std::fabs(unit(gen)), 0.2f + 2.0f * std::fabs(unit(gen)),
                             0.2f + 2.0f * std::fabs(unit(gen)));
            const Mat4 model = glm::scale(
                glm::rotate(
                    glm::translate(Mat4(1.0f), Vec3(unit(gen), unit(gen), unit(gen)) * 3.0f),
                    3.0f * unit(gen), glm::normalize(Vec3(unit(gen), unit(gen), unit(gen)))),
                scale);
            const Vec3 n = glm::normalize(Vec3(unit(gen), 2.0f + unit(gen), unit(gen)));
            const Vec4 plane(n, unit(gen));
            float lowestVertex = std::numeric_limits<float>::max();
            for (std::size_t i = 0; i + 5 < data.vertices.size(); i += 6) {
                const Vec3 p(model * Vec4(data.vertices[i], data.vertices[i + 1],
                                          data.vertices[i + 2], 1.0f));
                lowestVertex = std::min(lowestVertex, glm::dot(p, n) + plane.w);
            }
            const float lowest = lowestAbove(plane, model, mesh);
            // The finest polygons run at most 1 % of the radius inside their circles.
            const float slack = 0.011f * std::max({scale.x, scale.y, scale.z});
            EXPECT_LE(lowest, lowestVertex + 1e-4f) << int(mesh) << " trial " << trial;
            EXPECT_GE(lowest, lowestVertex - slack) << int(mesh) << " trial " << trial;
        }
    }
    // Standing on the ground, half sunk into it, and wholly above it.
    const Vec4 ground(0.0f, 1.0f, 0.0f, 0.0f);
    auto at = [](Vec3 p, Vec3 s) { return glm::scale(glm::translate(Mat4(1.0f), p), s); };
    EXPECT_NEAR(lowestAbove(ground, at(Vec3(0, 1, 0), Vec3(0.4f, 1, 0.4f)), Mesh::Cylinder), 0.0f,
                1e-5f);
    EXPECT_NEAR(lowestAbove(ground, at(Vec3(5, 0, 2), Vec3(2.0f)), Mesh::Sphere), -1.0f, 1e-5f);
    EXPECT_NEAR(lowestAbove(ground, at(Vec3(0, 3, 0), Vec3(1.0f)), Mesh::Capsule), 2.0f, 1e-5f);
}

TEST(Frustum, FacingQuadIsTheRectangleItsCornersProjectTo) {
    // From random eyes, some views mirrored in x as the game's camera is: every corner of a quad
    // facing the eye lands on the rectangle, and the texture corner it carries is where the
    // rectangle's texture coordinates put it.
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Vec2 screen(1280.0f, 720.0f);
    int mirrored = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const Vec3 eye(20.0f * unit(gen), 5.0f + 30.0f * std::fabs(unit(gen)), 20.0f * unit(gen));
        const Vec3 target(4.0f * unit(gen), 0.0f, 4.0f * unit(gen));
        const Mat4 view = glm::lookAt(eye, target, Vec3(0.0f, 1.0f, 0.0f));
        const bool mirror = trial % 2 == 1;
        mirrored += mirror;
        const Mat4 viewProj =
            glm::perspective(glm::radians(30.0f), screen.x / screen.y, 0.3f, 1000.0f) *
            glm::scale(Mat4(1.0f), Vec3(mirror ? -1.0f : 1.0f, 1.0f, 1.0f)) * view;
        const Vec3 right(view[0][0], view[1][0], view[2][0]);
        const Vec3 up(view[0][1], view[1][1], view[2][1]);
        const Vec3 centre = target + Vec3(3.0f * unit(gen), 2.0f * unit(gen), 3.0f * unit(gen));
        const Vec3 halfRight = right * (0.5f + std::fabs(unit(gen)));
        const Vec3 halfUp = up * (0.2f + 0.5f * std::fabs(unit(gen)));
        const Vec4 uv(0.25f, 0.5f, 0.375f, 0.5625f);
        const std::optional<ScreenRect> r =
            facingQuadOnScreen(viewProj, centre, halfRight, halfUp, uv, screen);
        ASSERT_TRUE(r) << "trial " << trial;
        ASSERT_LT(r->min.x, r->max.x);
        ASSERT_LT(r->min.y, r->max.y);
        struct Corner {
            Vec3 at;
            Vec2 uv;
        };
        const Corner corners[] = {{centre - halfRight + halfUp, {uv.x, uv.y}},
                                  {centre + halfRight + halfUp, {uv.z, uv.y}},
                                  {centre - halfRight - halfUp, {uv.x, uv.w}},
                                  {centre + halfRight - halfUp, {uv.z, uv.w}}};
        for (const Corner& c : corners) {
            const Vec4 clip = viewProj * Vec4(c.at, 1.0f);
            const Vec2 px((clip.x / clip.w * 0.5f + 0.5f) * screen.x,
                          (0.5f - clip.y / clip.w * 0.5f) * screen.y);
            const float tolerance = 1e-3f * (r->max.x - r->min.x + 1.0f);
            EXPECT_TRUE(std::fabs(px.x - r->min.x) < tolerance ||
                        std::fabs(px.x - r->max.x) < tolerance)
                << "trial " << trial << " x " << px.x;
            EXPECT_TRUE(std::fabs(px.y - r->min.y) < tolerance ||
                        std::fabs(px.y - r->max.y) < tolerance)
                << "trial " << trial << " y " << px.y;
            const Vec2 share = (px - r->min) / (r->max - r->min);
            const Vec2 drawnUv = glm::mix(Vec2(r->uv.x, r->uv.y), Vec2(r->uv.z, r->uv.w), share);
            EXPECT_NEAR(drawnUv.x, c.uv.x, 1e-3f) << "trial " << trial;
            EXPECT_NEAR(drawnUv.y, c.uv.y, 1e-3f) << "trial " << trial;
        }
    }
    EXPECT_EQ(mirrored, 100);
}

TEST(Frustum, FacingQuadOutsideTheDepthRangeIsNotDrawn) {
    // Looking along +z from the origin, near 1, far 100.
    const Mat4 viewProj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                          glm::lookAt(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f));
    struct Case {
        float depth;
        bool drawn;
    };
    const Case cases[] = {
        {-5.0f, false}, {0.5f, false}, {1.5f, true}, {99.0f, true}, {101.0f, false}};
    for (const Case& c : cases) {
        const auto r = facingQuadOnScreen(viewProj, Vec3(0.0f, 0.0f, c.depth), Vec3(0.1f, 0, 0),
                                          Vec3(0, 0.1f, 0), Vec4(0, 0, 1, 1), Vec2(100.0f));
        EXPECT_EQ(r.has_value(), c.drawn) << "depth " << c.depth;
    }
}

TEST(Frustum, BoxIsKeptWhenItReachesIntoTheView) {
    // Looking along +z from the origin, 90 degrees high, square, near 1, far 100.
    const Frustum f(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                    glm::lookAt(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
    auto turned = [](float degrees, Vec3 half) {
        const glm::mat3 r(glm::rotate(Mat4(1.0f), glm::radians(degrees), Vec3(0, 1, 0)));
        return glm::mat3(r[0] * half.x, r[1] * half.y, r[2] * half.z);
    };
    struct Case {
        Vec3 centre;
        glm::mat3 halfAxes;
        bool kept;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 10}, turned(0, Vec3(1)), true, "ahead"},
        {{0, 0, -10}, turned(0, Vec3(1)), false, "behind"},
        {{13, 0, 10}, turned(0, Vec3(1)), false, "right of the view"},
        {{13, 0, 10}, turned(0, Vec3(4)), true, "right of the view, reaching in"},
        // A thin wall beside the view: its sphere would reach in, the box does not.
        {{16, 0, 10}, turned(0, Vec3(0.1f, 1.0f, 5.0f)), false, "a thin wall beside the view"},
        {{16, 0, 10}, turned(-60, Vec3(0.1f, 1.0f, 5.0f)), true, "the same wall turned into it"},
        {{0, 0, 110}, turned(30, Vec3(5)), false, "past the far plane"},
        {{0, 0, 103}, turned(30, Vec3(5)), true, "straddling the far plane"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.mayContainBox(c.centre, c.halfAxes), c.kept) << c.what;
}

// The runs drawn of a wall cut in arcs, from many cameras about it: no triangle that shows in
// the view is left out, an arc whose box lies wholly outside it is, most of the wall is culled
// when a part of it is seen, and neighbouring arcs go in one run.
TEST(Frustum, VisibleRunsKeepEveryArcInViewAndJoinNeighbours) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const MeshData wall = buildMesh(Mesh::Ring, kMeshDetails[kMeshDetailCount - 1]);
    ASSERT_GT(wall.pieces.size(), 8u);
    const Mat4 model = glm::scale(Mat4(1.0f), Vec3(50.0f, 2.0f, 50.0f));
    auto corner = [&](std::uint16_t i) {
        return Vec3(model * Vec4(wall.vertices[i * 6u], wall.vertices[i * 6u + 1],
                                 wall.vertices[i * 6u + 2], 1.0f));
    };
    int partial = 0, wrapped = 0;
    double drawnShare = 0.0;
    std::vector<IndexRun> runs;
    for (int trial = 0; trial < 200; ++trial) {
        // The game's camera: high above a point inside the zone, looking down at it, at times
        // wide enough to see the whole wall.
        const Vec3 target(unit(gen) * 45.0f, 0.0f, unit(gen) * 45.0f);
        const Vec3 eye = target + Vec3(unit(gen) * 5.0f, 20.0f + 15.0f * unit(gen), -15.0f);
        const float fov = trial % 10 == 0 ? 150.0f : 40.0f;
        const Mat4 viewProj = glm::perspective(glm::radians(fov), 16.0f / 9.0f, 0.3f, 400.0f) *
                              glm::lookAt(eye, target, Vec3(0, 1, 0));
        const Frustum f(viewProj);
        visibleRuns(f, model, wall.pieces, runs);
        auto drawn = [&](std::uint32_t index) {
            return std::any_of(runs.begin(), runs.end(), [&](const IndexRun& r) {
                return index >= r.first && index < r.first + r.count;
            });
        };
        for (std::size_t r = 1; r < runs.size(); ++r)
            EXPECT_GT(runs[r].first, runs[r - 1].first + runs[r - 1].count)
                << "neighbouring runs are joined";
        if (runs.size() == 2 && runs.front().first == 0 &&
            runs.back().first + runs.back().count == wall.indices.size())
            ++wrapped;
        std::size_t drawnIndices = 0;
        for (const IndexRun& r : runs)
            drawnIndices += r.count;
        if (drawnIndices > 0 && drawnIndices < wall.indices.size()) ++partial;
        drawnShare += double(drawnIndices) / double(wall.indices.size());
        // A triangle shows when a point of it lands inside the clip volume.
        for (std::uint32_t t = 0; t + 2 < wall.indices.size(); t += 3) {
            const Vec3 a = corner(wall.indices[t]), b = corner(wall.indices[t + 1]),
                       c = corner(wall.indices[t + 2]);
            bool shows = false;
            for (float u = 0.0f; u <= 1.0f && !shows; u += 0.125f)
                for (float v = 0.0f; u + v <= 1.0f && !shows; v += 0.125f) {
                    const Vec4 clip = viewProj * Vec4(a + (b - a) * u + (c - a) * v, 1.0f);
                    shows = clip.w > 0.0f && std::fabs(clip.x) <= clip.w &&
                            std::fabs(clip.y) <= clip.w && std::fabs(clip.z) <= clip.w;
                }
            if (shows) {
                ASSERT_TRUE(drawn(t)) << "trial " << trial << " triangle " << t / 3;
            }
        }
        // An arc whose box's eight corners all lie beyond one side of the view is not drawn.
        for (const MeshPiece& p : wall.pieces) {
            bool beyondOneSide = false;
            for (int axis = 0; axis < 3 && !beyondOneSide; ++axis)
                for (float side : {-1.0f, 1.0f}) {
                    bool all = true;
                    for (int k = 0; k < 8; ++k) {
                        const Vec3 sign(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f,
                                        k & 4 ? 1.0f : -1.0f);
                        const Vec4 clip = viewProj * model * Vec4(p.centre + sign * p.halfSize, 1);
                        all = all && side * clip[axis] > clip.w;
                    }
                    beyondOneSide = beyondOneSide || all;
                }
            if (beyondOneSide) {
                EXPECT_FALSE(drawn(p.firstIndex)) << "trial " << trial;
            }
        }
    }
    EXPECT_GT(partial, 100) << "most views see a part of the wall";
    EXPECT_LT(drawnShare / 200.0, 0.25) << "what lies outside the view is culled";
    EXPECT_GT(wrapped, 0) << "some views see the arcs on both sides of the first one";
}
