#pragma once
// Draws one primitive mesh with a colour. Models are trees of these.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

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
};

}  // namespace platform
