#include "platform/scene/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/scene/render_list.h"
#include "platform/ui/canvas.h"

namespace platform {

Camera* Camera::main(World& world) {
    if (const RenderList* list = world.service<RenderList>()) {
        for (Camera* c : list->cameras())
            if (c->isMain) return c;
        return nullptr;
    }
    for (Camera* c : world.findComponents<Camera>())
        if (c->enabled() && c->isMain) return c;
    return nullptr;
}

void Camera::onEnable() {
    if (RenderList* list = world().service<RenderList>()) list->enabled(*this);
}

void Camera::onDisable() {
    if (RenderList* list = world().service<RenderList>()) list->disabled(*this);
}

Mat4 Camera::viewMatrix() const {
    // Our axes are left-handed (+x right, +y up, +z forward); GL's eye space is right-handed.
    // Mirroring x after lookAt keeps the camera's +x on the right of the screen. The renderer
    // therefore treats clockwise triangles as front faces.
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)) *
           glm::lookAt(eye, eye + t.forward(), t.up());
}

float Camera::verticalFov(float aspect) const {
    if (aspect <= 0.0f) return fieldOfView;
    // The vertical view's tangent in units of the tangent of half `fieldOfView`.
    float scale = 1.0f;
    if (keptAspect > 0.0f && aspect < keptAspect) scale = keptAspect / aspect;
    if (uprightWidth > 0.0f && aspect < 1.0f) {
        // The horizontal view on a square screen, where both rules meet.
        const float square = std::max(1.0f, keptAspect);
        scale = std::max(std::min(uprightWidth, square), square * aspect) / aspect;
    }
    if (scale == 1.0f) return fieldOfView;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f) * scale;
    return glm::degrees(2.0f * std::atan(tanHalf));
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(verticalFov(aspect)), aspect, nearClip, farClip);
}

namespace {

/// The view's edges as tangents at distance 1 (left and bottom negative).
struct Lens {
    float left, right, bottom, top;
};

float fittedHeight(const Camera& c, Vec2 size) {
    const float inset = c.fitAboveBanner ? Canvas::kBannerStrip * Canvas::scaleFor(size) : 0.0f;
    return std::max(1.0f, size.y - inset);
}

Lens lensFor(const Camera& c, Vec2 size) {
    const float height = fittedHeight(c, size);
    const float aspect = c.fittedAspect(size);
    const float t = std::tan(glm::radians(c.verticalFov(aspect)) * 0.5f);
    // The fitted view spans the window above the strip; the strip continues it downwards.
    const float bottom = size.y > 0.0f ? t - 2.0f * t * size.y / height : -t;
    return {-t * aspect, t * aspect, bottom, t};
}

}  // namespace

float Camera::fittedAspect(Vec2 size) const {
    return size.x > 0.0f ? size.x / fittedHeight(*this, size) : 1.0f;
}

Mat4 Camera::projectionMatrix(Vec2 size) const {
    const Lens l = lensFor(*this, size);
    return glm::frustum(l.left * nearClip, l.right * nearClip, l.bottom * nearClip,
                        l.top * nearClip, nearClip, farClip);
}

void Camera::screenRay(Vec2 screen, Vec2 size, Vec3& origin, Vec3& direction) const {
    const Transform& t = transform();
    const Lens l = lensFor(*this, size);
    const float fx = size.x > 0.0f ? screen.x / size.x : 0.5f;
    const float fy = size.y > 0.0f ? screen.y / size.y : 0.5f;
    const Vec3 dirCam{l.left + fx * (l.right - l.left), l.top - fy * (l.top - l.bottom), 1.0f};
    origin = t.position();
    direction = glm::normalize(t.rotation() * dirCam);
}

Vec3 Camera::worldToScreen(const Vec3& world, Vec2 size) const {
    const Vec4 clip = projectionMatrix(size) * viewMatrix() * Vec4(world, 1.0f);
    if (clip.w <= 0.0f) return {0.0f, 0.0f, -1.0f};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y, clip.w};
}

}  // namespace platform
