#pragma once
// What the CPU side needs to draw opaque spheres traced per pixel (see kSphereVertex): the box
// they are drawn from, when a sphere can be drawn from it, and the depth the tracing works from.

#include <optional>

#include "platform/core/math.h"
#include "platform/render/mesh_shapes.h"

namespace platform {

/// The box round the sphere mesh (radius 0.5): its 8 corners, each with its direction from the
/// centre as its normal, and 12 triangles wound as the meshes are (counter-clockwise seen from
/// outside).
MeshData sphereHull();

/// Whether the box round a sphere drawn with `model` lies wholly beyond the near plane of
/// `viewProj`: then its faces towards the eye cover the sphere's whole picture. A box that
/// reaches the near plane, or holds the eye, would lose some of them to it.
bool hullBeyondNear(const Mat4& viewProj, const Mat4& model);

/// The window depth, in a depth range from `nearest` to `farthest`, that `projection` gives a
/// point infinitely far away: for a perspective whose w is the depth in the view, the window depth
/// of the point a share `farther` as far from the eye along a ray as one at window depth `z` is
/// that value plus (z − that value) / farther. None for another kind of projection.
std::optional<float> depthAtInfinity(const Mat4& projection, float nearest, float farthest);

}  // namespace platform
