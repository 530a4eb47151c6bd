#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace platform {

Frustum::Frustum(const Mat4& viewProj) {
    // A clip-space point is inside when -w <= x, y, z <= w: each side is a row of the matrix
    // plus or minus its last row.
    const glm::mat4 rows = glm::transpose(viewProj);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[std::size_t(2 * axis)] = rows[3] + rows[axis];
        planes_[std::size_t(2 * axis + 1)] = rows[3] - rows[axis];
    }
    for (Vec4& p : planes_) {
        const float length = glm::length(Vec3(p));
        if (length > 0.0f) p /= length;
    }
}

bool Frustum::mayContain(const Vec3& centre, float radius) const {
    return std::all_of(planes_.begin(), planes_.end(),
                       [&](const Vec4& p) { return glm::dot(Vec3(p), centre) + p.w >= -radius; });
}

float boundingRadius(Mesh mesh) {
    // From the sizes listed with `Mesh`: the farthest point of each shape from its origin.
    switch (mesh) {
        case Mesh::Box:
            return std::sqrt(0.75f);
        case Mesh::Sphere:
        case Mesh::Disc:
            return 0.5f;
        case Mesh::Capsule:
            return 1.0f;
        case Mesh::Cylinder:
            return std::sqrt(1.25f);
        case Mesh::Cone:
        case Mesh::Plane:
            return std::sqrt(0.5f);
        case Mesh::Ring:
            return std::sqrt(2.0f);
    }
    return std::sqrt(2.0f);
}

float scaledRadius(const Mat4& model, float radius) {
    const float x = glm::length(Vec3(model[0])), y = glm::length(Vec3(model[1])),
                z = glm::length(Vec3(model[2]));
    return radius * std::max(x, std::max(y, z));
}

}  // namespace platform
