/*
 * Moves an element's rectangle so that its pivot lies over a world point seen by the main camera.
 * `place` projects the point to pixels, converts them to canvas units, optionally clamps the box
 * into its parent's area, and writes back anchors and position.
 */
#include "platform/ui/ui_world_pin.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace platform {

void UiWorldPin::place() {
    auto* rect = gameObject().get<UiRect>();
    const Input* input = world().service<Input>();
    const Camera* camera = Camera::main(world());
    if (!rect || !input || !camera) return;
    const Vec3 screen = camera->worldToScreen(point, input->screenSize());
    // A negative depth leaves the rectangle where it was.
    if (screen.z < 0.0f) return;
    const Canvas* canvas = gameObject().getInParent<Canvas>();
    const Vec2 reference = canvas ? canvas->referenceSize : Vec2(1280.0f, 720.0f);
    const Vec2 at = input->screenToCanvas(Vec2(screen.x, screen.y), reference);
    // The area the element lays out in: a canvas's window above its banner strip, or the
    // parent element's box.
    UiBox area;
    area.max = reference;
    if (const Transform* parent = transform().parent()) {
        if (const Canvas* c = parent->gameObject().get<Canvas>()) {
            area.max = input->canvasSize(c->referenceSize);
            if (c->reserveBannerStrip && !rect->fullWindow) area.max.y -= Canvas::kBannerStrip;
        } else if (const auto* parentRect = parent->gameObject().get<UiRect>()) {
            area = parentRect->box();
        }
    }
    Vec2 min = at - rect->pivot * rect->size;
    if (edgeMargin >= 0.0f) {
        const Vec2 low = area.min + Vec2(edgeMargin);
        // `high` never falls below `low`, so an oversized element keeps to the top left margin:
        // width 1300 in 1280 with margin 10 starts at 10.
        const Vec2 high = glm::max(low, area.max - Vec2(edgeMargin) - rect->size);
        min = glm::clamp(min, low, high);
    }
    rect->anchorMin = rect->anchorMax = Vec2(0.0f);
    // Relative to the parent's corner, because `UiRect::layout` adds `parent.min` back.
    rect->position = min + rect->pivot * rect->size - area.min;
}

}  // namespace platform
