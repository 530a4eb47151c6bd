#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

void visibleRuns(const Frustum& frustum, const Mat4& model, const std::vector<MeshPiece>& pieces,
                 std::vector<IndexRun>& out) {
    out.clear();
    const glm::mat3 linear(model);
    for (const MeshPiece& p : pieces) {
        const glm::mat3 halfAxes(linear[0] * p.halfSize.x, linear[1] * p.halfSize.y,
                                 linear[2] * p.halfSize.z);
        if (!frustum.mayContainBox(Vec3(model * Vec4(p.centre, 1.0f)), halfAxes)) continue;
        if (!out.empty() && out.back().first + out.back().count == p.firstIndex)
            out.back().count += p.indexCount;
        else
            out.push_back(IndexRun{p.firstIndex, p.indexCount});
    }
}

bool Frustum::mayContainBox(const Vec3& centre, const glm::mat3& halfAxes) const {
    return std::all_of(planes_.begin(), planes_.end(), [&](const Vec4& p) {
        const Vec3 n(p);
        // How far the box reaches towards the plane's outside, from its centre.
        const float reach = std::fabs(glm::dot(n, halfAxes[0])) +
                            std::fabs(glm::dot(n, halfAxes[1])) +
                            std::fabs(glm::dot(n, halfAxes[2]));
        return glm::dot(n, centre) + p.w >= -reach;
    });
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

bool coversView(const Mat4& viewProj, const Mat4& model, Mesh mesh, int segments) {
    if (mesh != Mesh::Plane && mesh != Mesh::Disc) return false;
    // A mirrored or flattened placement turns the face away or draws nothing.
    if (glm::determinant(glm::mat3(model)) < 1e-6f) return false;
    // The corners of the view, carried into the mesh's own space, where it lies at y = 0 and
    // faces up. The shape is convex, and so is the part of its plane the view sees: when the
    // four corner rays meet the plane inside the shape, every pixel does.
    const Mat4 toLocal = glm::inverse(viewProj * model);
    constexpr float kMargin = 0.99f;  // for the rounding of the unprojected corners
    // The disc's edges run inside its circle, by the cosine of half a segment.
    const float inner =
        mesh == Mesh::Disc ? 0.5f * std::cos(3.14159265f / float(std::max(segments, 3))) : 0.5f;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            const Vec4 nearH = toLocal * Vec4(x, y, -1.0f, 1.0f);
            const Vec4 farH = toLocal * Vec4(x, y, 1.0f, 1.0f);
            if (nearH.w <= 0.0f || farH.w <= 0.0f) return false;
            const Vec3 nearP = Vec3(nearH) / nearH.w, farP = Vec3(farH) / farH.w;
            // From above the face down through it, before the far plane.
            if (!(nearP.y > 0.0f && farP.y < 0.0f)) return false;
            const Vec3 hit = glm::mix(nearP, farP, nearP.y / (nearP.y - farP.y));
            const bool inside =
                mesh == Mesh::Disc
                    ? glm::length(Vec2(hit.x, hit.z)) <= inner * kMargin
                    : std::max(std::fabs(hit.x), std::fabs(hit.z)) <= inner * kMargin;
            if (!inside) return false;
        }
    return true;
}

float lowestAbove(const Vec4& plane, const Mat4& model, Mesh mesh) {
    // In the mesh's own space the height above the plane is dot(p, d) + base: the lowest point
    // of each part follows from d alone.
    const Vec3 n(plane);
    const Vec3 d = glm::transpose(glm::mat3(model)) * n;
    const float base = glm::dot(n, Vec3(model[3])) + plane.w;
    auto point = [&](Vec3 p) { return glm::dot(p, d); };
    // A circle of `radius` at height y, round the y axis.
    auto circle = [&](float y, float radius) {
        return y * d.y - radius * glm::length(Vec2(d.x, d.z));
    };
    float lowest = 0.0f;
    switch (mesh) {
        case Mesh::Box:
            lowest = -0.5f * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
            break;
        case Mesh::Plane:
            lowest = -0.5f * (std::fabs(d.x) + std::fabs(d.z));
            break;
        case Mesh::Sphere:
            lowest = -0.5f * glm::length(d);
            break;
        case Mesh::Capsule:  // a half sphere round each end of its middle line
            lowest = std::min(point({0.0f, -0.5f, 0.0f}), point({0.0f, 0.5f, 0.0f})) -
                     0.5f * glm::length(d);
            break;
        case Mesh::Cylinder:
            lowest = std::min(circle(-1.0f, 0.5f), circle(1.0f, 0.5f));
            break;
        case Mesh::Cone:
            lowest = std::min(circle(-0.5f, 0.5f), point({0.0f, 0.5f, 0.0f}));
            break;
        case Mesh::Disc:
            lowest = circle(0.0f, 0.5f);
            break;
        case Mesh::Ring:
            lowest = std::min(circle(0.0f, 1.0f), circle(1.0f, 1.0f));
            break;
    }
    return base + lowest;
}

float scaledRadius(const Mat4& model, float radius) {
    const float x = glm::length(Vec3(model[0])), y = glm::length(Vec3(model[1])),
                z = glm::length(Vec3(model[2]));
    return radius * std::max(x, std::max(y, z));
}

std::optional<ScreenRect> facingQuadOnScreen(const Mat4& viewProj, Vec3 centre, Vec3 halfRight,
                                             Vec3 halfUp, Vec4 uv, Vec2 screen) {
    const Vec4 c = viewProj * Vec4(centre, 1.0f);
    if (c.w <= 0.0f || c.z < -c.w || c.z > c.w) return std::nullopt;
    auto pixels = [&](Vec3 p) {
        const Vec4 q = viewProj * Vec4(p, 1.0f);
        return Vec2((q.x / q.w * 0.5f + 0.5f) * screen.x, (0.5f - q.y / q.w * 0.5f) * screen.y);
    };
    ScreenRect r{pixels(centre - halfRight + halfUp), pixels(centre + halfRight - halfUp), uv};
    // A view that mirrors an axis puts the first corner on the other side.
    if (r.min.x > r.max.x) {
        std::swap(r.min.x, r.max.x);
        std::swap(r.uv.x, r.uv.z);
    }
    if (r.min.y > r.max.y) {
        std::swap(r.min.y, r.max.y);
        std::swap(r.uv.y, r.uv.w);
    }
    return r;
}

}  // namespace platform
