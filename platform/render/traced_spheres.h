#pragma once
// What the CPU side needs to draw opaque spheres traced per pixel (see kSphereVertex): the square
// they are drawn on, when a sphere can be drawn so, and the depth the tracing works from.

#include <optional>

#include "platform/core/math.h"
#include "platform/render/mesh_shapes.h"

namespace platform {

/// The square a traced sphere is drawn on: 4 corners at (±1, ±1, 0), and 2 triangles wound
/// counter-clockwise seen from +z, as the meshes are seen from outside. The vertex stage turns
/// +z towards the eye and sizes the square to the sphere.
MeshData sphereQuad();

/// The eye, in the sphere mesh's own space (radius 0.5), at least this far from its centre: so
/// that the square, which is wider the nearer the eye, stays within kTracedReach of the centre.
inline constexpr float kTracedEyeDistance = 1.6f;
/// How far from the centre, in the sphere mesh's own space, the square's corners can reach.
inline constexpr float kTracedReach = 0.75f;

/// Whether a sphere drawn with `model` can be traced seen from `eye` through `viewProj`: the eye
/// far enough from it, and everything within kTracedReach of its centre wholly beyond the near
/// plane, where the square is whole.
bool sphereBeyondNear(const Mat4& viewProj, const Mat4& model, Vec3 eye);

/// The window depth, in a depth range from `nearest` to `farthest`, that `projection` gives a
/// point infinitely far away: for a perspective whose w is the depth in the view, the window depth
/// of the point a share `farther` as far from the eye along a ray as one at window depth `z` is
/// that value plus (z − that value) / farther. None for another kind of projection.
std::optional<float> depthAtInfinity(const Mat4& projection, float nearest, float farthest);

}  // namespace platform
