// The 3D part of a frame: opaque meshes, blob shadows, see-through meshes back to front, labels.
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/render_resources.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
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

struct Item {
    const MeshRenderer* renderer;
    Mat4 model;
    float distance;
};

bool visibleTo(const Camera& cam, const GameObject& g) {
    return (cam.cullingMask >> (unsigned(g.layer()) & 31u)) & 1u;
}

void drawMesh(const Renderer::Resources& res, Mesh mesh, const Mat4& model, const Vec4& color,
              bool lit, bool shadow) {
    const glm::mat3 linear(model);
    if (std::fabs(glm::determinant(linear)) < 1e-12f) return;  // flattened to nothing
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    const MeshProgram& p = res.mesh;
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(p.color, 1, glm::value_ptr(color));
    glUniform1f(p.lit, lit ? 1.0f : 0.0f);
    glUniform1f(p.shadow, shadow ? 1.0f : 0.0f);
    const GpuMesh& m = res.meshOf(mesh);
    glBindVertexArray(m.vao.id());
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace

void Renderer::drawWorld(World& world, Vec2 size) {
    Camera* cam = Camera::main(world);
    const Vec4 clear = cam ? cam->clearColor : Vec4(0.08f, 0.08f, 0.1f, 1.0f);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || size.x <= 0 || size.y <= 0) return;
    Resources& res = *res_;

    const Vec3 eye = cam->transform().position();
    const Mat4 viewProj = cam->projectionMatrix(size.x / size.y) * cam->viewMatrix();

    std::vector<Item> opaque, seeThrough, shadows;
    for (MeshRenderer* m : world.findComponents<MeshRenderer>()) {
        if (!m->enabled() || !visibleTo(*cam, m->gameObject())) continue;
        const Transform& t = m->transform();
        const Vec3 at = t.position();
        Item item{m, t.localToWorld(), glm::distance(eye, at)};
        (m->color.w < 0.999f ? seeThrough : opaque).push_back(item);
        if (m->blobShadow) shadows.push_back(item);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
    });
    std::stable_sort(seeThrough.begin(), seeThrough.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.distance > b.distance;  // far ones first, so near ones blend over them
    });

    glUseProgram(res.mesh.program.id());
    glUniformMatrix4fv(res.mesh.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(res.mesh.sunDirection, 1, glm::value_ptr(kSunDirection));
    glUniform3fv(res.mesh.sunColor, 1, glm::value_ptr(kSunColor));
    glUniform3fv(res.mesh.skyAmbient, 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(res.mesh.groundAmbient, 1, glm::value_ptr(kGroundAmbient));

    // The view mirrors x (see Camera::viewMatrix), so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Item& i : opaque)
        drawMesh(res, i.renderer->mesh, i.model, i.renderer->color, i.renderer->lit, false);
    stats_.meshes += int(opaque.size());

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    for (const Item& i : shadows) {
        const Transform& t = i.renderer->transform();
        const Vec3 at = t.position();
        const Vec3 scale = t.lossyScale();
        const float width = std::max(std::fabs(scale.x), std::fabs(scale.z)) * kShadowSpread;
        const float fade = 1.0f - std::clamp(at.y / kShadowFadeHeight, 0.0f, 1.0f);
        if (fade <= 0.0f || width <= 0.0f) continue;
        const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(at.x, kShadowLift, at.z)),
                                      Vec3(width, 1.0f, width));
        drawMesh(res, Mesh::Disc, model, kShadowColor * Vec4(1, 1, 1, fade), false, true);
        ++stats_.shadows;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    for (const Item& i : seeThrough)
        drawMesh(res, i.renderer->mesh, i.model, i.renderer->color, i.renderer->lit, false);
    stats_.meshes += int(seeThrough.size());

    // Labels: over the world in their drawing order, facing the camera.
    std::vector<std::pair<const WorldLabel*, float>> labels;
    for (WorldLabel* l : world.findComponents<WorldLabel>())
        if (l->enabled() && !l->text.empty() && visibleTo(*cam, l->gameObject()))
            labels.emplace_back(l, glm::distance(eye, l->transform().position()));
    if (labels.empty()) return;
    std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder)
            return a.first->sortingOrder < b.first->sortingOrder;
        return a.second > b.second;
    });
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const QuadProgram& p = res.label;
    glUseProgram(p.program.id());
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform4f(p.uv, 0.0f, 0.0f, 1.0f, 1.0f);
    glUniform1i(p.texture, 0);
    glUniform1f(p.useTexture, 1.0f);
    glUniform1f(p.radius, 0.0f);
    glUniform1i(p.fill, 0);
    glUniform1f(p.ringWidth, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(res.quad.vao.id());
    const Vec3 right = cam->transform().right();
    const Vec3 up = cam->transform().up();
    for (const auto& [l, distance] : labels) {
        const TextImage* img =
            res.text.get(l->text, int(kLabelRasterPixels), TextAlign::Center, 0, true);
        if (!img || img->lineSkip <= 0) continue;
        const float height = l->size * float(img->height) / float(img->lineSkip);
        const float width = height * float(img->width) / float(img->height);
        glUniform3fv(p.origin, 1, glm::value_ptr(l->transform().position()));
        glUniform3fv(p.rightAxis, 1, glm::value_ptr(right * width));
        glUniform3fv(p.upAxis, 1, glm::value_ptr(up * height));
        glUniform4fv(p.color, 1, glm::value_ptr(l->color));
        glUniform2f(p.size, width, height);
        glBindTexture(GL_TEXTURE_2D, img->texture.id());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats_.labels;
    }
}

}  // namespace platform
