#include "platform/render/mesh_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace platform {

namespace {

constexpr float kTau = 6.28318530718f;

class Builder {
  public:
    std::uint16_t vertex(Vec3 p, Vec3 n) {
        const Vec3 u = glm::normalize(n);
        data_.vertices.insert(data_.vertices.end(), {p.x, p.y, p.z, u.x, u.y, u.z});
        return static_cast<std::uint16_t>(count_++);
    }
    /// A triangle turned so that its right-hand normal agrees with the vertices' normals.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const Vec3 pa = position(a), pb = position(b), pc = position(c);
        const Vec3 facing = glm::cross(pb - pa, pc - pa);
        const Vec3 outward = normal(a) + normal(b) + normal(c);
        if (glm::dot(facing, outward) < 0.0f) std::swap(b, c);
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData take() { return std::move(data_); }

  private:
    Vec3 position(std::uint16_t i) const {
        const float* v = &data_.vertices[std::size_t(i) * 6];
        return {v[0], v[1], v[2]};
    }
    Vec3 normal(std::uint16_t i) const {
        const float* v = &data_.vertices[std::size_t(i) * 6 + 3];
        return {v[0], v[1], v[2]};
    }
    MeshData data_;
    int count_ = 0;
};

Vec3 around(float angle) {
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

void box(Builder& b) {
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 n = axes[axis] * side;
            const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            const Vec3 c = n * 0.5f;
            b.quad(b.vertex(c - u * 0.5f - v * 0.5f, n), b.vertex(c + u * 0.5f - v * 0.5f, n),
                   b.vertex(c + u * 0.5f + v * 0.5f, n), b.vertex(c - u * 0.5f + v * 0.5f, n));
        }
}

/// A flat disc of `radius` at height `y`, facing `up` (+1) or down (-1).
void cap(Builder& b, int segments, float radius, float y, float up) {
    const Vec3 n{0.0f, up, 0.0f};
    const std::uint16_t centre = b.vertex({0.0f, y, 0.0f}, n);
    std::uint16_t first = 0, prev = 0;
    for (int i = 0; i <= segments; ++i) {
        const std::uint16_t v = b.vertex(around(kTau * i / segments) * radius + Vec3(0, y, 0), n);
        if (i == 0)
            first = v;
        else
            b.triangle(centre, prev, v);
        prev = v;
    }
    (void)first;
}

/// A band between two circles; `slope` tilts the normals (cones).
void band(Builder& b, int segments, float r0, float y0, float r1, float y1, float facing) {
    const float slope = (r0 - r1) / (y1 - y0);
    std::uint16_t p0 = 0, p1 = 0;
    for (int i = 0; i <= segments; ++i) {
        const Vec3 dir = around(kTau * i / segments);
        const Vec3 n = (dir + Vec3(0.0f, slope, 0.0f)) * facing;
        const std::uint16_t a = b.vertex(dir * r0 + Vec3(0, y0, 0), n);
        const std::uint16_t c = b.vertex(dir * r1 + Vec3(0, y1, 0), n);
        // A band that narrows to a point (a cone's) has one real triangle a segment: the other
        // would have its two top corners on the tip.
        if (i > 0 && r1 > 0.0f)
            b.quad(p0, a, c, p1);
        else if (i > 0)
            b.triangle(p0, a, c);
        p0 = a;
        p1 = c;
    }
}

/// Rings of a sphere of `radius` between two latitudes (radians from the north pole), centred
/// `lift` above the origin.
void sphereZone(Builder& b, int segments, float radius, float lift, float from, float to,
                int rings) {
    std::vector<std::uint16_t> prev;
    for (int r = 0; r <= rings; ++r) {
        const float lat = from + (to - from) * r / rings;
        std::vector<std::uint16_t> row;
        for (int i = 0; i <= segments; ++i) {
            const Vec3 n = around(kTau * i / segments) * std::sin(lat) + Vec3(0, std::cos(lat), 0);
            row.push_back(b.vertex(n * radius + Vec3(0, lift, 0), n));
        }
        if (r > 0)
            for (int i = 0; i < segments; ++i) {
                // Skip the degenerate half of each quad at a pole.
                if (std::sin(from + (to - from) * (r - 1) / rings) > 1e-4f)
                    b.triangle(prev[i], prev[i + 1], row[i + 1]);
                if (std::sin(lat) > 1e-4f) b.triangle(prev[i], row[i + 1], row[i]);
            }
        prev = std::move(row);
    }
}

/// A sphere of `radius` from an icosahedron whose edges are cut in `frequency` parts, pushed out
/// onto the sphere: its triangles are all about one size, so it is as round as a sphere of
/// segments and rings with a third of the triangles.
void geodesicSphere(Builder& b, int frequency, float radius) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                              {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                              {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Points on the edges shared by two faces are made once.
    std::map<std::array<long, 3>, std::uint16_t> made;
    auto at = [&](Vec3 p) {
        const Vec3 n = glm::normalize(p);
        const std::array<long, 3> key{std::lround(n.x * 1e5f), std::lround(n.y * 1e5f),
                                      std::lround(n.z * 1e5f)};
        const auto found = made.find(key);
        if (found != made.end()) return found->second;
        return made.emplace(key, b.vertex(n * radius, n)).first->second;
    };
    const int f = std::max(frequency, 1);
    for (const auto& face : faces) {
        const Vec3 a = corners[face[0]], u = (corners[face[1]] - a) / float(f),
                   v = (corners[face[2]] - a) / float(f);
        auto grid = [&](int i, int j) { return at(a + u * float(i) + v * float(j)); };
        for (int i = 0; i < f; ++i)
            for (int j = 0; i + j < f; ++j) {
                b.triangle(grid(i, j), grid(i + 1, j), grid(i, j + 1));
                if (i + j + 1 < f) b.triangle(grid(i + 1, j), grid(i + 1, j + 1), grid(i, j + 1));
            }
    }
}

/// How far the mesh's faces come inside the shape of radius 0.5 round the line from `a` to `b`
/// (a sphere when they meet), as a share of that radius. The mesh holds that shape shrunk by
/// this much, and so does its outline from every side.
float insetDepth(const MeshData& m, Vec3 a, Vec3 b) {
    auto at = [&](std::uint16_t i) {
        return Vec3(m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]);
    };
    float deepest = 0.0f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 p = at(m.indices[t]), q = at(m.indices[t + 1]), r = at(m.indices[t + 2]);
        const Vec3 cross = glm::cross(q - p, r - p);
        if (glm::length(cross) < 1e-9f) continue;
        const Vec3 n = glm::normalize(cross);
        const float reach = glm::dot(n, p) - std::max(glm::dot(n, a), glm::dot(n, b));
        deepest = std::max(deepest, 1.0f - reach / 0.5f);
    }
    return deepest;
}

float measuredDepth(Mesh mesh, MeshDetail detail) {
    const MeshData m = buildMesh(mesh, detail);
    return mesh == Mesh::Capsule ? insetDepth(m, Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0))
                                 : insetDepth(m, Vec3(0.0f), Vec3(0.0f));
}

}  // namespace

void cutIntoArcs(MeshData& data, int arcs) {
    data.pieces.clear();
    if (arcs < 1) return;
    auto at = [&](std::uint16_t i) {
        return Vec3(data.vertices[i * 6u], data.vertices[i * 6u + 1], data.vertices[i * 6u + 2]);
    };
    // Each triangle of a round mesh lies within one segment, so its middle is well inside one
    // arc, far from the arcs' borders.
    const std::size_t triangles = data.indices.size() / 3;
    std::vector<std::pair<int, std::size_t>> order(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3 middle =
            (at(data.indices[3 * t]) + at(data.indices[3 * t + 1]) + at(data.indices[3 * t + 2])) /
            3.0f;
        float angle = std::atan2(middle.x, middle.z);  // as `around` turns, from +z towards +x
        if (angle < 0.0f) angle += kTau;
        order[t] = {std::min(int(angle / kTau * float(arcs)), arcs - 1), t};
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint16_t> indices;
    indices.reserve(data.indices.size());
    for (std::size_t k = 0; k < order.size();) {
        MeshPiece piece;
        piece.firstIndex = std::uint32_t(indices.size());
        Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
        const std::size_t start = k;
        for (; k < order.size() && order[k].first == order[start].first; ++k)
            for (int c = 0; c < 3; ++c) {
                const std::uint16_t i = data.indices[3 * order[k].second + std::size_t(c)];
                indices.push_back(i);
                low = glm::min(low, at(i));
                high = glm::max(high, at(i));
            }
        piece.indexCount = std::uint32_t(indices.size()) - piece.firstIndex;
        piece.centre = (low + high) * 0.5f;
        piece.halfSize = (high - low) * 0.5f;
        data.pieces.push_back(piece);
    }
    data.indices = std::move(indices);
}

float roundRadius(Mesh mesh, const Mat4& model) {
    const float x = glm::length(Vec3(model[0])), y = glm::length(Vec3(model[1])),
                z = glm::length(Vec3(model[2]));
    switch (mesh) {
        case Mesh::Sphere:
        case Mesh::Capsule:  // its caps are half spheres, stretched along y with the whole
            return 0.5f * std::max({x, y, z});
        case Mesh::Cylinder:
        case Mesh::Cone:
        case Mesh::Disc:
            return 0.5f * std::max(x, z);
        case Mesh::Ring:
            return std::max(x, z);
        case Mesh::Box:
        case Mesh::Plane:
            break;
    }
    return 0.0f;
}

float outlineDepth(Mesh mesh, MeshDetail detail) {
    const float around = kTau / float(detail.segments);  // one segment's turn
    switch (mesh) {
        case Mesh::Sphere:
        case Mesh::Capsule: {
            // Measured on the mesh, once for each level the renderer uses.
            static const auto levels = [] {
                std::array<std::array<float, kMeshDetailCount>, 2> out{};
                for (int l = 0; l < detailLevels(Mesh::Sphere); ++l) {
                    out[0][std::size_t(l)] = measuredDepth(Mesh::Sphere, kMeshDetails[l]);
                    out[1][std::size_t(l)] = measuredDepth(Mesh::Capsule, kMeshDetails[l]);
                }
                return out;
            }();
            for (int l = 0; l < detailLevels(mesh); ++l) {
                const MeshDetail& k = kMeshDetails[l];
                if (k.segments == detail.segments && k.rings == detail.rings &&
                    k.frequency == detail.frequency)
                    return levels[mesh == Mesh::Capsule][std::size_t(l)];
            }
            return measuredDepth(mesh, detail);
        }
        case Mesh::Cylinder:
        case Mesh::Cone:
        case Mesh::Disc:
        case Mesh::Ring:
            return 1.0f - std::cos(around * 0.5f);
        case Mesh::Box:
        case Mesh::Plane:
            break;
    }
    return 0.0f;
}

int detailLevels(Mesh mesh) {
    constexpr int kRoundBodyLevels = 10;
    static_assert(kMeshDetails[kRoundBodyLevels - 1].segments == 96);
    return mesh == Mesh::Sphere || mesh == Mesh::Capsule ? kRoundBodyLevels : kMeshDetailCount;
}

int detailFor(Mesh mesh, float radiusPixels) {
    const int levels = detailLevels(mesh);
    for (int level = 0; level < levels; ++level)
        if (radiusPixels * outlineDepth(mesh, kMeshDetails[level]) <= kOutlineTolerancePixels)
            return level;
    return levels - 1;
}

bool hasFlatFaces(Mesh mesh) {
    return mesh == Mesh::Box || mesh == Mesh::Plane || mesh == Mesh::Disc;
}

MeshData buildMesh(Mesh mesh, MeshDetail detail) {
    Builder b;
    const int seg = detail.segments;
    const int rings = detail.rings;
    const float half = kTau / 4.0f;
    switch (mesh) {
        case Mesh::Box:
            box(b);
            break;
        case Mesh::Sphere:
            geodesicSphere(b, detail.frequency, 0.5f);
            break;
        case Mesh::Capsule:
            sphereZone(b, seg, 0.5f, 0.5f, 0.0f, half, rings / 2);
            band(b, seg, 0.5f, -0.5f, 0.5f, 0.5f, 1.0f);
            sphereZone(b, seg, 0.5f, -0.5f, half, 2.0f * half, rings / 2);
            break;
        case Mesh::Cylinder:
            band(b, seg, 0.5f, -1.0f, 0.5f, 1.0f, 1.0f);
            cap(b, seg, 0.5f, 1.0f, 1.0f);
            cap(b, seg, 0.5f, -1.0f, -1.0f);
            break;
        case Mesh::Cone:
            band(b, seg, 0.5f, -0.5f, 0.0f, 0.5f, 1.0f);
            cap(b, seg, 0.5f, -0.5f, -1.0f);
            break;
        case Mesh::Plane: {
            const Vec3 n = kUp;
            b.quad(b.vertex({-0.5f, 0, -0.5f}, n), b.vertex({0.5f, 0, -0.5f}, n),
                   b.vertex({0.5f, 0, 0.5f}, n), b.vertex({-0.5f, 0, 0.5f}, n));
            break;
        }
        case Mesh::Disc:
            cap(b, seg, 0.5f, 0.0f, 1.0f);
            break;
        case Mesh::Ring:
            // Outer and inner faces of one wall, so it reads from inside the zone and from outside.
            band(b, seg, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
            band(b, seg, 1.0f, 0.0f, 1.0f, 1.0f, -1.0f);
            break;
    }
    MeshData data = b.take();
    if ((mesh == Mesh::Ring || mesh == Mesh::Disc) && seg >= kFirstArcCutSegments)
        cutIntoArcs(data, seg / kArcSegments);
    return data;
}

}  // namespace platform
