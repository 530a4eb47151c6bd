#include "platform/render/traced_spheres.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {

Vec3 corner(int i) {
    return {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
}

}  // namespace

MeshData sphereHull() {
    MeshData m;
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = corner(i), n = glm::normalize(p);
        m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // Corners are numbered by their bits: x 1, y 2, z 4. Each face is the four corners with
    // its axis's bit clear or set, taken round the face by the next two axes' bits in turn,
    // which winds it counter-clockwise seen from outside on the side with the bit set.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (const int base : {0, 1 << axis}) {
            std::uint16_t loop[4] = {std::uint16_t(base), std::uint16_t(base | u),
                                     std::uint16_t(base | u | v), std::uint16_t(base | v)};
            if (base == 0) std::swap(loop[1], loop[3]);  // seen from the other side
            m.indices.insert(m.indices.end(),
                             {loop[0], loop[1], loop[2], loop[0], loop[2], loop[3]});
        }
    }
    return m;
}

bool hullBeyondNear(const Mat4& viewProj, const Mat4& model) {
    const Mat4 toClip = viewProj * model;
    for (int i = 0; i < 8; ++i) {
        const Vec4 c = toClip * Vec4(corner(i), 1.0f);
        // In front of the near plane, z > -w, with a margin for rounding.
        if (!(c.z + c.w > 1e-4f * (std::fabs(c.z) + std::fabs(c.w)))) return false;
    }
    return true;
}

std::optional<float> depthAtInfinity(const Mat4& projection, float nearest, float farthest) {
    // w must be the depth in the view alone, and z an affine function of it.
    if (projection[0][3] != 0.0f || projection[1][3] != 0.0f || projection[3][3] != 0.0f ||
        projection[2][3] == 0.0f || projection[0][2] != 0.0f || projection[1][2] != 0.0f)
        return std::nullopt;
    const float ndc = projection[2][2] / projection[2][3];
    return nearest + (farthest - nearest) * (ndc * 0.5f + 0.5f);
}

}  // namespace platform
