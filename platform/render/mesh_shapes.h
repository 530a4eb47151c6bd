#pragma once
// Vertex data of the primitive meshes. Every triangle winds counter-clockwise seen from outside
// (its normal by the right-hand rule points out); with the camera's mirrored view that is clockwise
// on screen, which the renderer takes as the front face.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mesh_renderer.h"

namespace platform {

struct MeshData {
    std::vector<float> vertices;  // position xyz, normal xyz per vertex
    std::vector<std::uint16_t> indices;
};

/// How finely round meshes are cut: steps around the y axis, and from pole to pole.
struct MeshDetail {
    int segments = 24;
    int rings = 14;
};

/// The mesh of one primitive, in the sizes listed with `Mesh`.
MeshData buildMesh(Mesh mesh, MeshDetail detail = {});

/// Whether every triangle of the mesh has one normal at its three corners (boxes, planes,
/// discs): lit per vertex, such a triangle has one colour, which needs no interpolation.
bool hasFlatFaces(Mesh mesh);

}  // namespace platform
