#pragma once
// Draws one primitive mesh with a colour. Models are trees of these.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

/// The primitives, centred on the object's origin unless said otherwise, before the object's scale:
///   Box       1 × 1 × 1
///   Sphere    diameter 1
///   Capsule   diameter 1, 2 tall along y
///   Cylinder  diameter 1, 2 tall along y
///   Cone      base diameter 1 at y = -0.5, tip at y = +0.5
///   Plane     1 × 1 in the xz plane, facing up
///   Disc      diameter 1 in the xz plane, facing up
///   Ring      an open wall of radius 1 from y = 0 to y = 1, seen from inside and outside
enum class Mesh { Box, Sphere, Capsule, Cylinder, Cone, Plane, Disc, Ring };

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(Mesh m, Vec4 c) : mesh(m), color(c) {}
    Mesh mesh = Mesh::Box;
    Vec4 color{1.0f};
    /// Higher orders draw later (over lower ones among see-through meshes).
    int sortingOrder = 0;
    /// Lit by the sun; off for flat markers and effects.
    bool lit = true;
    /// Casts a soft blob shadow on the ground (creatures).
    bool blobShadow = false;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
