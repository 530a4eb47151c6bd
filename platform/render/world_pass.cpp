// The 3D part of a frame: opaque meshes, blob shadows, see-through meshes back to front, labels.
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/render_resources.h"
#include "platform/render/traced_spheres.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/render_list.h"
#include "platform/scene/world_label.h"

namespace platform {

namespace {

// The light of every scene: a warm sun high in the south-west, a sky-blue fill from above and a
// darker bounce from the ground.
const Vec3 kSunDirection = glm::normalize(Vec3(-0.35f, 0.85f, -0.4f));  // towards the sun
const Vec3 kSunColor{0.62f, 0.58f, 0.52f};
const Vec3 kSkyAmbient{0.52f, 0.56f, 0.62f};
const Vec3 kGroundAmbient{0.34f, 0.32f, 0.30f};
const Vec4 kShadowColor{0.0f, 0.0f, 0.0f, 0.38f};
constexpr float kShadowLift = 0.02f;         // above the ground, world units
constexpr float kShadowSpread = 1.25f;       // shadow diameter over the renderer's width
constexpr float kShadowFadeHeight = 6.0f;    // fully faded at this height above the ground
constexpr float kLabelRasterPixels = 48.0f;  // raster size of world label lines

// Blob shadows are discs of 16 segments: their fade hides the outline well before the rim.
constexpr int kShadowDetail = 4;
static_assert(kMeshDetails[kShadowDetail].segments == 16);

// Spheres up to this radius on screen, pixels, are traced per pixel (kSphereVertex). A sphere's
// mesh needs triangles in step with its radius to keep its outline true, and each costs the
// drawing thread its set-up, binning and vertex work, one thread for the whole frame; tracing
// costs the rasteriser threads work in step with its area, shared among them. Up to about this
// size (an arena's trees and largest creatures at the largest windows) tracing is the cheaper;
// larger ones, close-ups that fill much of the screen, cost the machine less as meshes.
constexpr float kTracedLargestPixels = 200.0f;

// Deeper than this into the ground, world units, a mesh is cut at the ground's plane; a mesh
// that only touches it needs no cut.
constexpr float kUnderGround = 1e-3f;

struct Item {
    const MeshRenderer* renderer;
    Mat4 model;
    float distance;
    float radius;  // of the bounding sphere, world units
    int detail;
    bool clip;    // drawn by a program that drops what lies under the ground
    bool traced;  // an opaque sphere traced per pixel on a square facing the eye (kSphereVertex)
};

/// A run of instances of one mesh, or of one run of its triangles, drawn with one call.
struct Batch {
    Mesh mesh;
    int detail;
    bool clip;
    bool traced;
    IndexRun indices;
    std::size_t first;
    std::size_t count;
};

/// The colour the mesh programs give a surface with `normal`: for the ground, whose colour the
/// clear stands in for. The same sums as in the vertex stage (see kMeshVertex).
Vec3 litColor(Vec3 color, Vec3 normal, bool lit) {
    const Vec3 ambient = glm::mix(kGroundAmbient, kSkyAmbient, normal.y * 0.5f + 0.5f);
    const Vec3 light = ambient + kSunColor * std::max(glm::dot(normal, kSunDirection), 0.0f);
    return color * (lit ? light : Vec3(1.0f));
}

/// Radius on screen, pixels, of the round part of a mesh seen at `nearest`: the distance from the
/// eye to the closest point of its bounds.
float radiusOnScreen(Mesh mesh, const Mat4& model, float nearest, float pixelsPerUnitAtOne) {
    return nearest > 1e-3f ? roundRadius(mesh, model) * pixelsPerUnitAtOne / nearest : 1e9f;
}

/// Level of detail from the radius on screen of the mesh's round part, seen at `nearest`: the
/// distance from the eye to the closest point of its bounds. A shape much larger than the view,
/// such as the zone's wall, is seen far closer than its centre, and its outline must be as true
/// there.
int detailOnScreen(Mesh mesh, const Mat4& model, float nearest, float pixelsPerUnitAtOne) {
    if (roundRadius(mesh, model) <= 0.0f) return 0;  // the same at every level: one batch for all
    return detailFor(mesh, radiusOnScreen(mesh, model, nearest, pixelsPerUnitAtOne));
}

/// The radius round a label's anchor of a sphere that holds its picture whatever the text looks
/// like: a line is at most about a line high for each byte of it, and it has at most as many
/// lines as bytes. Most labels of an arena lie far out of view, and this test spares them the
/// lookup of their picture in the text cache, which the exact test needs.
float labelReach(const WorldLabel& l) {
    return 1.5f * l.size * float(l.text.size() + 2);
}

bool visibleTo(const Camera& cam, const GameObject& g) {
    return (cam.cullingMask >> (unsigned(g.layer()) & 31u)) & 1u;
}

/// Appends an instance of the `indices` of a mesh, joining the last batch when it draws the same.
/// False for a model flattened to nothing, which draws nothing.
bool addInstance(std::vector<MeshInstance>& out, std::vector<Batch>& batches, Mesh mesh, int detail,
                 IndexRun indices, bool clip, bool traced, const Mat4& model, const Vec4& color,
                 bool lit) {
    const glm::mat3 linear(model);
    if (std::fabs(glm::determinant(linear)) < 1e-12f) return false;
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    MeshInstance i;
    std::copy_n(glm::value_ptr(model), 16, i.model);
    std::copy_n(glm::value_ptr(normal), 9, i.normal);
    std::copy_n(glm::value_ptr(color), 4, i.color);
    i.lit = lit ? 1.0f : 0.0f;
    if (batches.empty() || batches.back().mesh != mesh || batches.back().detail != detail ||
        batches.back().clip != clip || batches.back().traced != traced ||
        batches.back().indices != indices)
        batches.push_back(Batch{mesh, detail, clip, traced, indices, out.size(), 0});
    ++batches.back().count;
    out.push_back(i);
    return true;
}

/// Draws each batch with one call, counted in `stats`. With `meshPrograms` the mesh programs
/// are used, the one that cuts at the ground for batches cut there; else the one in use.
void drawBatches(const Renderer::Resources& res, const std::vector<Batch>& batches,
                 std::size_t offset, bool meshPrograms, RenderStats& stats) {
    constexpr GLsizei stride = sizeof(MeshInstance);
    GLuint current = 0;
    for (const Batch& b : batches) {
        const GLuint program = (b.traced ? res.sphere
                                : b.clip ? res.meshClipped
                                         : res.mesh)
                                   .program.id();
        if (meshPrograms && program != current) {
            glUseProgram(program);
            current = program;
        }
        const GpuMesh& m = b.traced ? res.sphereQuad : res.meshOf(b.mesh, b.detail);
        glBindVertexArray(m.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, res.instances.id());
        const std::size_t base = (offset + b.first) * sizeof(MeshInstance);
        auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, normal) + c * 3 * sizeof(float)));
        glVertexAttribPointer(kFirstInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, color)));
        glVertexAttribPointer(kFirstInstanceAttribute + 8, 1, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, lit)));
        glDrawElementsInstanced(
            GL_TRIANGLES, GLsizei(b.indices.count), GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(std::size_t(b.indices.first) * sizeof(std::uint16_t)),
            GLsizei(b.count));
        ++stats.drawCalls;
        stats.triangles += int(b.indices.count / 3 * b.count);
    }
}

/// The live components of a kind: the engine's render list as it is (`listed`), or, in a bare
/// world without one, a scan into `scan`.
template <class T>
const std::vector<T*>& live(const World& world, const std::vector<T*>* listed,
                            std::vector<T*>& scan) {
    if (listed) return *listed;
    scan = world.findComponents<T>();
    std::erase_if(scan, [](const T* c) { return !c->enabled(); });
    return scan;
}

}  // namespace

// The labels' texts as drawWorld asks for them.
void prepareLabelTexts(Renderer::Resources& res, World& world) {
    const Camera* cam = Camera::main(world);
    if (!cam) return;
    const RenderList* list = world.service<RenderList>();
    std::vector<WorldLabel*> scanned;
    for (const WorldLabel* l : live(world, list ? &list->labels() : nullptr, scanned))
        if (!l->text.empty() && visibleTo(*cam, l->gameObject()))
            res.text.prepare(l->text, int(kLabelRasterPixels), TextAlign::Center, 0, true);
}

void Renderer::drawWorld(World& world, Vec2 size) {
    Camera* cam = Camera::main(world);
    const Vec4 clear = cam ? cam->clearColor : Vec4(0.08f, 0.08f, 0.1f, 1.0f);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glDepthMask(GL_TRUE);
    if (!cam || size.x <= 0 || size.y <= 0) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Resources& res = *res_;
    const RenderList* list = world.service<RenderList>();

    const Vec3 eye = cam->transform().position();
    const Mat4 projection = cam->projectionMatrix(size);
    const Mat4 viewProj = projection * cam->viewMatrix();
    // Spheres are traced only in a perspective that their depth can be worked out in.
    const bool perspective = depthAtInfinity(projection, 0.0f, 1.0f).has_value();
    const Frustum frustum(viewProj);

    // Pixels that one world unit spans at distance 1, vertically.
    const float pixelsPerUnit =
        size.y / (2.0f * std::tan(glm::radians(cam->verticalFov(size.x / size.y)) * 0.5f));
    std::vector<Item> opaque, seeThrough, shadows;
    std::vector<MeshRenderer*> scannedMeshes;
    const std::vector<MeshRenderer*>& meshes =
        live(world, list ? &list->meshes() : nullptr, scannedMeshes);
    // A camera that sees every layer need not read each object's layer.
    const bool everyLayer = cam->cullingMask == 0xFFFFFFFFu;
    // The walk is bound by fetching renderers and poses scattered over the heap, most of them
    // far off screen: fetch a few renderers ahead, and the poses of the next ones, while the
    // current one is tested.
    constexpr std::size_t kFetchRenderer = 16, kFetchPose = 8;
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        if (k + kFetchRenderer < meshes.size()) __builtin_prefetch(meshes[k + kFetchRenderer]);
        if (k + kFetchPose < meshes.size()) {
            const char* pose = reinterpret_cast<const char*>(&meshes[k + kFetchPose]->transform());
            for (std::size_t line = 0; line < sizeof(Transform); line += 64)
                __builtin_prefetch(pose + line);
        }
        const MeshRenderer* m = meshes[k];
        if (!everyLayer && !visibleTo(*cam, m->gameObject())) continue;
        const Transform& t = m->transform();
        const Mat4& model = t.localToWorld();
        const Vec3 at(model[3]);
        const float distance = glm::distance(eye, at);
        // A caster just outside the view may still throw its shadow into it: shadows are culled
        // on their own below.
        if (m->blobShadow) shadows.push_back(Item{m, model, distance, 0.0f, 0, false, false});
        const float radius = scaledRadius(model, 1.0f) * boundingRadius(m->mesh);
        if (!frustum.mayContain(at, radius)) {
            ++stats_.culled;
            continue;
        }
        const int detail = detailOnScreen(m->mesh, model, distance - radius, pixelsPerUnit);
        const bool opaqueMesh = m->color.w >= 0.999f;
        // Not in the renderer's first frame, the one the game's start waits for: there the
        // tracing program's build, and the software rasteriser's triangle-setup code for its
        // fragment inputs, would cost more than its spheres' triangles.
        const bool traced = perspective && opaqueMesh && m->mesh == Mesh::Sphere && res.frame > 1 &&
                            radiusOnScreen(m->mesh, model, distance - radius, pixelsPerUnit) <=
                                kTracedLargestPixels &&
                            sphereBeyondNear(viewProj, model, eye) && res.sphereProgram();
        const Item item{m, model, distance, radius, traced ? 0 : detail, false, traced};
        (opaqueMesh ? opaque : seeThrough).push_back(item);
    }
    // Where an opaque ground fills the view it is not drawn: the clear paints it in its colour,
    // which costs the software rasteriser a fraction of filling the screen with a triangle and
    // testing and writing depth for every pixel. What its depth hid goes another way: meshes wholly
    // under its plane are dropped, and those that reach into it are cut at the plane.
    const auto ground = std::find_if(opaque.begin(), opaque.end(), [&](const Item& i) {
        return coversView(viewProj, i.model, i.renderer->mesh,
                          kMeshDetails[std::size_t(i.detail)].segments);
    });
    Vec4 clipPlane(0.0f);
    if (ground != opaque.end()) {
        const Vec3 up =
            glm::normalize(glm::transpose(glm::inverse(glm::mat3(ground->model))) * kUp);
        clipPlane = Vec4(up, -glm::dot(up, Vec3(ground->model[3])));
        const Vec3 color = litColor(Vec3(ground->renderer->color), up, ground->renderer->lit);
        glClearColor(color.x, color.y, color.z, 1.0f);
        opaque.erase(ground);
        auto above = [&](const Item& i) { return glm::dot(up, Vec3(i.model[3])) + clipPlane.w; };
        for (std::vector<Item>* items : {&opaque, &seeThrough}) {
            for (Item& i : *items)
                i.clip = !i.traced && above(i) < i.radius &&
                         lowestAbove(clipPlane, i.model, i.renderer->mesh) < -kUnderGround;
            stats_.culled +=
                int(std::erase_if(*items, [&](const Item& i) { return above(i) <= -i.radius; }));
        }
        // Once one mesh is cut at the plane, every mesh is: one program draws them all, and
        // batches of a mesh no longer part by program. Each change of program costs the software
        // rasteriser's drawing thread about as much as a batch of small meshes; a mesh wholly
        // above the plane loses nothing to it. Without its programs a mesh is drawn whole: it
        // shows what reaches into the ground.
        const auto clipped = [](const Item& i) { return i.clip; };
        if (std::any_of(opaque.begin(), opaque.end(), clipped) ||
            std::any_of(seeThrough.begin(), seeThrough.end(), clipped)) {
            const bool cut = res.clippedPrograms();
            for (std::vector<Item>* items : {&opaque, &seeThrough})
                for (Item& i : *items)
                    i.clip = cut && !i.traced;
        }
    }
    if ((!opaque.empty() || !seeThrough.empty() || !shadows.empty()) && !res.meshPrograms()) {
        opaque.clear();
        seeThrough.clear();
        shadows.clear();
    }
    const DepthSlices::Frame depth = res.depthSlices.next(size);
    glClear(GL_COLOR_BUFFER_BIT | (depth.clear ? GL_DEPTH_BUFFER_BIT : 0u));
    // A software rasteriser's threads clear the frame while this thread goes on to lay out the
    // meshes and sort their triangles into tiles, rather than after it, at the swap.
    if (res.software) glFlush();
    // With one slice it is the whole range, GL's default.
    if (res.depthSlices.count() > 1) glDepthRangef(depth.nearest, depth.farthest);
    const float farthestDepth =
        depthAtInfinity(projection, depth.nearest, depth.farthest).value_or(depth.farthest);
    std::stable_sort(seeThrough.begin(), seeThrough.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.distance > b.distance;  // far ones first, so near ones blend over them
    });

    // Every instance of the frame goes into one buffer: opaque meshes (grouped by order, then
    // traced spheres, then flat-faced ones, then by program, then by mesh), blob shadows, then
    // see-through meshes in their blending order. Each change of program costs the software
    // rasteriser a copy of the whole fragment state. Where two meshes meet at one depth the one
    // drawn later shows: round ones over flat ones.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        // Traced spheres first: they write their depth after their pixels are worked out, and
        // the meshes after them need not work out those they hide.
        if (a.traced != b.traced) return a.traced;
        const bool flatA = hasFlatFaces(a.renderer->mesh), flatB = hasFlatFaces(b.renderer->mesh);
        if (flatA != flatB) return flatA;
        if (a.clip != b.clip) return b.clip;
        if (a.renderer->mesh != b.renderer->mesh) return a.renderer->mesh < b.renderer->mesh;
        return a.detail < b.detail;
    });
    std::vector<MeshInstance> instances;
    instances.reserve(opaque.size() + shadows.size() + seeThrough.size());
    std::vector<Batch> opaqueBatches, shadowBatches, seeThroughBatches;
    // A mesh cut in arcs draws only the runs of them that reach into the view: of the zone's
    // wall, which rings the whole arena, the view sees a small part.
    std::vector<IndexRun> runs;
    auto addItem = [&](std::vector<MeshInstance>& out, std::vector<Batch>& batches, const Item& i) {
        const GpuMesh& gpu = i.traced ? res.sphereQuad : res.meshOf(i.renderer->mesh, i.detail);
        if (gpu.pieces.empty())
            runs.assign(1, IndexRun{0, std::uint32_t(gpu.indexCount)});
        else
            visibleRuns(frustum, i.model, gpu.pieces, runs);
        bool drawn = false;
        for (const IndexRun& run : runs)
            drawn |= addInstance(out, batches, i.renderer->mesh, i.detail, run, i.clip, i.traced,
                                 i.model, i.renderer->color, i.renderer->lit);
        if (runs.empty()) ++stats_.culled;
        return drawn;
    };
    for (const Item& i : opaque)
        stats_.meshes += addItem(instances, opaqueBatches, i);
    const std::size_t shadowStart = instances.size();
    std::vector<MeshInstance> shadowInstances;
    for (const Item& i : shadows) {
        const Vec3 at(i.model[3]);
        const float fade = 1.0f - std::clamp(at.y / kShadowFadeHeight, 0.0f, 1.0f);
        if (fade <= 0.0f) continue;
        const Vec3 scale = i.renderer->transform().lossyScale();
        const float width = std::max(std::fabs(scale.x), std::fabs(scale.z)) * kShadowSpread;
        if (width <= 0.0f) continue;
        if (!frustum.mayContain(Vec3(at.x, kShadowLift, at.z), width * 0.5f)) continue;
        const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(at.x, kShadowLift, at.z)),
                                      Vec3(width, 1.0f, width));
        const GpuMesh& disc = res.meshOf(Mesh::Disc, kShadowDetail);
        stats_.shadows += addInstance(shadowInstances, shadowBatches, Mesh::Disc, kShadowDetail,
                                      IndexRun{0, std::uint32_t(disc.indexCount)}, false, false,
                                      model, kShadowColor * Vec4(1, 1, 1, fade), false);
    }
    instances.insert(instances.end(), shadowInstances.begin(), shadowInstances.end());
    const std::size_t seeThroughStart = instances.size();
    std::vector<MeshInstance> seeThroughInstances;
    for (const Item& i : seeThrough)
        stats_.meshes += addItem(seeThroughInstances, seeThroughBatches, i);
    instances.insert(instances.end(), seeThroughInstances.begin(), seeThroughInstances.end());

    glBindBuffer(GL_ARRAY_BUFFER, res.instances.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)),
                 instances.data(), GL_STREAM_DRAW);

    for (MeshProgram* p : {&res.shadow, &res.mesh, &res.meshClipped, &res.sphere}) {
        if (!p->program) continue;  // a program built when first needed, not yet asked for
        glUseProgram(p->program.id());
        if (p->clipPlane >= 0) glUniform4fv(p->clipPlane, 1, glm::value_ptr(clipPlane));
        if (p->eye >= 0) glUniform3fv(p->eye, 1, glm::value_ptr(eye));
        if (p->depthAtInfinity >= 0) glUniform1f(p->depthAtInfinity, farthestDepth);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        if (p->lightSet) continue;
        glUniform3fv(p->sunDirection, 1, glm::value_ptr(kSunDirection));
        glUniform3fv(p->sunColor, 1, glm::value_ptr(kSunColor));
        glUniform3fv(p->skyAmbient, 1, glm::value_ptr(kSkyAmbient));
        glUniform3fv(p->groundAmbient, 1, glm::value_ptr(kGroundAmbient));
        p->lightSet = true;
    }

    // The view mirrors x (see Camera::viewMatrix), so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    drawBatches(res, opaqueBatches, 0, true, stats_);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glUseProgram(res.shadow.program.id());
    drawBatches(res, shadowBatches, shadowStart, false, stats_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    drawBatches(res, seeThroughBatches, seeThroughStart, true, stats_);

    // Labels: over the world in their drawing order, facing the camera.
    std::vector<std::pair<const WorldLabel*, float>> labels;
    std::vector<WorldLabel*> scannedLabels;
    for (const WorldLabel* l : live(world, list ? &list->labels() : nullptr, scannedLabels)) {
        if (l->text.empty() || !visibleTo(*cam, l->gameObject())) continue;
        const Vec3 origin(l->transform().localToWorld()[3]);
        if (!frustum.mayContain(origin, labelReach(*l))) {
            ++stats_.culled;
            continue;
        }
        labels.emplace_back(l, glm::distance(eye, origin));
    }
    if (labels.empty()) return;
    std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder)
            return a.first->sortingOrder < b.first->sortingOrder;
        return a.second > b.second;
    });
    // Each label faces the camera, so its picture on screen is an upright rectangle: a screen
    // quad, drawn with the screen UI's texts in the text atlas's run (see ScreenQuads).
    const Vec3 right = cam->transform().right();
    const Vec3 up = cam->transform().up();
    for (const auto& [l, distance] : labels) {
        const TextImage* img =
            res.text.get(l->text, int(kLabelRasterPixels), TextAlign::Center, 0, true);
        if (!img || img->lineSkip <= 0) continue;
        const float height = l->size * float(img->height) / float(img->lineSkip);
        const float width = height * float(img->width) / float(img->height);
        const Vec3 origin(l->transform().localToWorld()[3]);
        const std::optional<ScreenRect> rect =
            frustum.mayContain(origin, 0.5f * std::sqrt(width * width + height * height))
                ? facingQuadOnScreen(viewProj, origin, right * (0.5f * width), up * (0.5f * height),
                                     img->uv, size)
                : std::nullopt;
        if (!rect) {
            ++stats_.culled;
            continue;
        }
        QuadStyle style;
        style.color = l->color;
        style.texture = img->texture;
        style.uv = rect->uv;
        if (res.frameQuads.add(rect->min, rect->max - rect->min, style)) ++stats_.labels;
    }
}

}  // namespace platform
