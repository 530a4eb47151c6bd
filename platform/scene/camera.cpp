#include "platform/scene/camera.h"

#include "platform/core/world.h"
#include "platform/scene/render_list.h"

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

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

void Camera::screenRay(Vec2 screen, Vec2 size, Vec3& origin, Vec3& direction) const {
    const Transform& t = transform();
    const float aspect = size.y > 0.0f ? size.x / size.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = (2.0f * screen.x / size.x) - 1.0f;
    const float ndcY = 1.0f - (2.0f * screen.y / size.y);
    const Vec3 dirCam{ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f};
    origin = t.position();
    direction = glm::normalize(t.rotation() * dirCam);
}

Vec3 Camera::worldToScreen(const Vec3& world, Vec2 size) const {
    const float aspect = size.y > 0.0f ? size.x / size.y : 1.0f;
    const Vec4 clip = projectionMatrix(aspect) * viewMatrix() * Vec4(world, 1.0f);
    if (clip.w <= 0.0f) return {0.0f, 0.0f, -1.0f};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y, clip.w};
}

}  // namespace platform
