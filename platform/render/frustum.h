#pragma once
// What the camera can see: the six planes of a view-projection, and bounding spheres of the
// primitive meshes, so that meshes wholly outside the view are never sent to the GPU.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_shapes.h"
#include "platform/scene/mesh_renderer.h"

namespace platform {

class Frustum {
  public:
    /// The planes of everything that `viewProj` maps inside the clip volume.
    explicit Frustum(const Mat4& viewProj);
    /// False only when the sphere lies wholly outside; a sphere that touches the view is kept.
    bool mayContain(const Vec3& centre, float radius) const;
    /// The same for the box about `centre` whose half edges are the columns of `halfAxes`.
    bool mayContainBox(const Vec3& centre, const glm::mat3& halfAxes) const;

  private:
    std::array<Vec4, 6> planes_;  // xyz the inward normal (unit length), w the offset
};

/// A run of a mesh's index list to draw.
struct IndexRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool operator==(const IndexRun&) const = default;
};

/// Into `out`, in index order: the runs of `pieces` (one after another through the index list,
/// as `MeshData::pieces`) of a mesh placed by `model` whose boxes reach into the view, each
/// run of neighbours joined. Empty when none does.
void visibleRuns(const Frustum& frustum, const Mat4& model, const std::vector<MeshPiece>& pieces,
                 std::vector<IndexRun>& out);

/// Radius about the object's origin of the sphere that holds `mesh` before the object's scale.
float boundingRadius(Mesh mesh);

/// The radius of a sphere of `radius` after `model`: its largest axis scale times `radius`.
float scaledRadius(const Mat4& model, float radius);

/// Whether a plane or a disc (cut into `segments` around) placed by `model` fills the whole
/// view of `viewProj` with its top face, between the near and far planes: then no pixel of the
/// frame shows what lies behind it, and the colour buffer needs no clearing. False for every
/// other mesh, and whenever in doubt.
bool coversView(const Mat4& viewProj, const Mat4& model, Mesh mesh, int segments);

/// How far the lowest point of `mesh` drawn with `model` lies above `plane` (points p with
/// dot(p, xyz) + w = 0, xyz of unit length), of the true shape rather than of its triangles:
/// negative when the mesh reaches under the plane.
float lowestAbove(const Vec4& plane, const Mat4& model, Mesh mesh);

/// A quad about `centre` spanning ±`halfRight` and ±`halfUp`, seen through `viewProj` in a view of
/// `screen` pixels (y down), for a quad facing the camera: it lies at one depth, so its picture
/// is an upright rectangle. `uv` holds the texture corners at `centre` − halfRight + halfUp
/// and at the opposite corner. Empty when the quad lies behind the eye or outside the near
/// and far planes, where drawing it would clip it away whole.
struct ScreenRect {
    Vec2 min, max;  // pixels
    Vec4 uv;        // left, top, right, bottom: the texture corners at `min` and `max`
};
std::optional<ScreenRect> facingQuadOnScreen(const Mat4& viewProj, Vec3 centre, Vec3 halfRight,
                                             Vec3 halfUp, Vec4 uv, Vec2 screen);

}  // namespace platform
