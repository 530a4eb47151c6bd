#include "platform/render/traced_spheres.h"

#include <cmath>
#include <cstdint>

namespace platform {

MeshData sphereQuad() {
    MeshData m;
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& c : corners)
        m.vertices.insert(m.vertices.end(), {c[0], c[1], 0.0f, 0.0f, 0.0f, 1.0f});
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

bool sphereBeyondNear(const Mat4& viewProj, const Mat4& model, Vec3 eye) {
    const glm::mat3 linear(model);
    if (std::fabs(glm::determinant(linear)) < 1e-12f) return false;
    const Vec3 local = glm::inverse(linear) * (eye - Vec3(model[3]));
    if (glm::length(local) < kTracedEyeDistance) return false;
    // The box round the ball of kTracedReach, in front of the near plane: z > -w at each corner,
    // with a margin for rounding.
    const Mat4 toClip = viewProj * model;
    for (int i = 0; i < 8; ++i) {
        const Vec4 c = toClip * Vec4((i & 1) ? kTracedReach : -kTracedReach,
                                     (i & 2) ? kTracedReach : -kTracedReach,
                                     (i & 4) ? kTracedReach : -kTracedReach, 1.0f);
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
