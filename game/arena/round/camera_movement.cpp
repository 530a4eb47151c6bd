#include "game/arena/round/camera_movement.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/scene/camera.h"
#include "platform/storage/settings_store.h"

using platform::Camera;
using platform::GameObject;
using platform::Vec3;

void CameraMovement::SetFieldView(float x, float c) {
    correct = c;
    view = std::min(view + x, kMaxView);
    doview = true;
}

void CameraMovement::start() {
    // The stored zoom steps are set from outside the game (nothing writes them); absent reads 0.
    int zoom = 0;
    if (const auto* store = world().service<platform::SettingsStore>())
        zoom = store->getInt("s_zoom");
    if (Camera* cam = camera()) cam->fieldOfView = view + kZoomStep * float(zoom);
}

void CameraMovement::update() {
    if (!openOnHero || opened_) return;
    opened_ = true;
    if (GameObject* h = hero.get())
        transform().setPosition(h->transform().position() + vectorCorrection);
}

void CameraMovement::fixedUpdate() {
    const float step = world().time().fixedDeltaTime;

    if (GameObject* h = hero.get()) {
        const Vec3 target = h->transform().position() + vectorCorrection;
        // The factor is limited to 1: a fast follow rate puts the camera on the target at once.
        transform().setPosition(
            platform::lerpClamped(transform().position(), target, step * speed));
    }

    if (!doview) return;
    Camera* cam = camera();
    if (!cam) return;
    cam->fieldOfView += step * correct * kViewRate;
    // Widening ends on the tick that passes the target; any other change on the tick that falls
    // below it. Either way the camera is set exactly on the target, so it never overshoots.
    const bool passed = correct == 1.0f ? cam->fieldOfView > view : cam->fieldOfView < view;
    if (passed) {
        cam->fieldOfView = view;
        doview = false;
    }
}

Camera* CameraMovement::camera() const {
    // The behaviour sits on the main camera; a scene that put it elsewhere drives the main one.
    if (Camera* own = gameObject().get<Camera>()) return own;
    return Camera::main(world());
}
