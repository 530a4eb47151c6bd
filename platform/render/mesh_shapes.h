#pragma once
// Vertex data of the primitive meshes. Every triangle winds counter-clockwise seen from outside
// (its normal by the right-hand rule points out); with the camera's mirrored view that is clockwise
// on screen, which the renderer takes as the front face.

#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mesh_renderer.h"

namespace platform {

/// A run of a mesh's index list and the box, in the mesh's own space, that holds its triangles.
struct MeshPiece {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Vec3 centre{0.0f};
    Vec3 halfSize{0.0f};
};

struct MeshData {
    std::vector<float> vertices;  // position xyz, normal xyz per vertex
    std::vector<std::uint16_t> indices;
    /// Arcs culled one by one, one after another through the whole index list; empty for a mesh
    /// culled whole.
    std::vector<MeshPiece> pieces;
};

/// How finely round meshes are cut: steps around the y axis, and from pole to pole; spheres are
/// cut from an icosahedron instead, each of its edges in `frequency` parts.
struct MeshDetail {
    int segments = 24;
    int rings = 14;
    int frequency = 4;
};

/// The levels of detail of the round meshes, coarse to fine. Rings step at most as far from pole
/// to pole as segments step around, so an outline seen from the side is as true as from above.
/// The finest levels are for walls and discs that reach far beyond the view, such as the zone's
/// wall: a thousand pixels and more in radius, seen from close by.
/// The two coarsest are for the smallest parts, a few pixels across (legs, horns, spines): there
/// a square or a hexagon keeps the outline as true; the coarsest sphere is the icosahedron.
inline constexpr MeshDetail kMeshDetails[] = {
    {4, 2, 1},   {6, 3, 1},   {8, 4, 1},    {12, 6, 2},   {16, 8, 3},    {24, 12, 4},
    {32, 16, 6}, {48, 24, 8}, {64, 32, 10}, {96, 48, 14}, {128, 64, 14}, {192, 96, 14}};
inline constexpr int kMeshDetailCount = int(std::size(kMeshDetails));

/// How far, in pixels, the outline of a round mesh may fall inside its true curve.
inline constexpr float kOutlineTolerancePixels = 1.0f;

/// Rings and discs this finely cut are built in arcs of kArcSegments segments (see `cutIntoArcs`):
/// only such levels are picked for shapes large on screen, such as the zone's wall, of which the
/// view mostly sees a small part.
inline constexpr int kFirstArcCutSegments = 48;
inline constexpr int kArcSegments = 8;

/// The mesh of one primitive, in the sizes listed with `Mesh`.
MeshData buildMesh(Mesh mesh, MeshDetail detail = {});

/// Orders the triangles of a mesh that is round about the y axis by the arc, of `arcs` equal arcs
/// from angle 0, that their middle lies in, and lists each arc as a piece. The triangles stay
/// the same; each arc's box is the smallest that holds its corners.
void cutIntoArcs(MeshData& data, int arcs);

/// Radius, in world units, of the round part of `mesh` drawn with `model`: the curve its segments
/// stand for. 0 for meshes without one (boxes, planes), which look the same at every level.
float roundRadius(Mesh mesh, const Mat4& model);

/// How far inside the true curve, as a share of its radius, the outline of the mesh's round part
/// may fall. For spheres and capsules, seen from any side, it is how far their faces come inside
/// the true shape; for the others, seen from above, a side of the rim.
float outlineDepth(Mesh mesh, MeshDetail detail);

/// How many of kMeshDetails, from the coarsest, a mesh uses. Spheres and capsules stop at 96
/// segments: finer ones would be far larger on screen than any creature is ever drawn, and their
/// triangles grow with the square of the segments.
int detailLevels(Mesh mesh);

/// The coarsest level of detail (an index into kMeshDetails) whose outline stays within
/// kOutlineTolerancePixels of the curve when its radius is `radiusPixels` on screen; the finest
/// of the mesh's levels when none does.
int detailFor(Mesh mesh, float radiusPixels);

/// Whether every triangle of the mesh has one normal at its three corners (boxes, planes,
/// discs): lit per vertex, such a triangle has one colour, which needs no interpolation.
bool hasFlatFaces(Mesh mesh);

}  // namespace platform
