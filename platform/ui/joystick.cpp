#include "platform/ui/joystick.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {
constexpr float kReferenceHeight = 720.0f;
}  // namespace

float Joystick::axis(std::string_view name) const {
    if (name == "Horizontal") return axes_.x;
    if (name == "Vertical") return axes_.y;
    return 0.0f;
}

void Joystick::update() {
    Input* input = world().service<Input>();
    if (!input) return;
    const Vec2 p = input->screenToCanvas(input->pointerPosition());
    const Vec2 canvas = input->canvasSize();
    if (input->pointerDown() && !input->pointerOverUi() && p.x < canvas.x * 2.0f / 3.0f) {
        tracking_ = true;
        base_ = p;
    }
    if (tracking_ && !input->pointerHeld()) tracking_ = false;
    if (tracking_) {
        Vec2 d = (p - base_) / radius;
        d.y = -d.y;  // screen y grows downwards; "Vertical" is up
        const float len = glm::length(d);
        axes_ = len > 1.0f ? d / len : d;
        held_ = true;
        return;
    }
    // The rest keeps its distance to the bottom edge (above the banner strip) that it has on
    // the reference screen, on taller canvases too.
    base_ = restPosition + Vec2(0.0f, canvas.y - Canvas::kBannerStrip - kReferenceHeight);
    const Vec2 keys = input->keyAxes();
    held_ = keys != Vec2(0.0f);
    const float len = glm::length(keys);
    axes_ = len > 1.0f ? keys / len : keys;
}

void Joystick::onDisable() {
    tracking_ = false;
    held_ = false;
    axes_ = Vec2(0.0f);
}

}  // namespace platform
