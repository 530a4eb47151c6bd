/*
 * Switches the camera on the same object between two poses. Every update with an Input service
 * takes the screen size, decides whether the camera's fitted aspect is upright, and writes the
 * chosen pose to the transform and camera.
 */
#include "platform/scene/upright_camera_pose.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/camera.h"

namespace platform {

Camera* UprightCameraPose::camera() const {
    return gameObject().get<Camera>();
}

bool UprightCameraPose::uprightFor(Vec2 size) const {
    const Camera* cam = camera();
    // The fitted aspect does not depend on anything put() changes, so taking a pose cannot flip
    // this answer.
    return cam && cam->fittedAspect(size) < 1.0f;
}

void UprightCameraPose::put(const Pose& pose) {
    Camera* cam = camera();
    if (!cam) return;
    transform().setPosition(pose.position);
    transform().setRotation(pose.rotation);
    cam->fieldOfView = pose.fieldOfView;
    cam->keptAspect = pose.keptAspect;
}

void UprightCameraPose::apply(Vec2 size) {
    Camera* cam = camera();
    if (!cam) return;
    // Must come before the first put(), which overwrites the values captured here.
    if (!kept_) {
        // The scene's own pose, as it was before the first switch, is the landscape one.
        landscape_ = {transform().position(), transform().rotation(), cam->fieldOfView,
                      cam->keptAspect};
        kept_ = true;
    }
    // Written on every call, so changes made elsewhere to these four values last only until the
    // next update.
    put(uprightFor(size) ? Pose{position, quatFromEuler(eulerAngles), fieldOfView, keptAspect}
                         : landscape_);
}

void UprightCameraPose::start() {
    update();
}

void UprightCameraPose::update() {
    if (const Input* input = world().service<Input>()) apply(input->screenSize());
}

}  // namespace platform
