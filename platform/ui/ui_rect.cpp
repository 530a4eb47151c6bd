/*
 * Turns anchors, pivot, size and offset into a box in canvas reference units. `box` builds one
 * frame for the canvas, then `layout` climbs the parents recursively and works out each box from
 * its parent's. Nothing is cached, so a call sees the current fields and window.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace platform {

/// What every element under one canvas lays out in: the whole window in the canvas's reference
/// units, and whether the canvas lays out upright.
struct UiFrame {
    UiBox window;
    bool upright = false;
};

namespace {

constexpr Vec2 kNoCanvas{1280.0f, 720.0f};

UiFrame frameOf(const Component& self, const Canvas* canvas) {
    UiFrame f;
    if (!canvas) {
        f.window.max = kNoCanvas;
        return f;
    }
    const Input* input = self.world().service<Input>();
    if (!input) {
        // Without input there is no window to measure, so the strip is added under the reference
        // size: 720 becomes 810, and is 720 again once `layout` takes the strip off.
        f.window.max = canvas->referenceSize + Vec2(0.0f, Canvas::kBannerStrip);
        return f;
    }
    f.window.max = input->canvasSize(canvas->referenceSize);
    f.upright = Canvas::uprightFor(input->screenSize(), canvas->referenceSize);
    return f;
}

bool stretched(const UiPlacement& p) {
    return p.anchorMin == Vec2(0.0f) && p.anchorMax == Vec2(1.0f) && p.size == Vec2(0.0f) &&
           p.position == Vec2(0.0f);
}

}  // namespace

UiBox UiRect::box() const {
    const Canvas* canvas = gameObject().getInParent<Canvas>();
    return layout(fullWindow, frameOf(*this, canvas));
}

UiBox UiRect::layout(bool wholeWindow, const UiFrame& frame) const {
    const UiPlacement own{anchorMin, anchorMax, pivot, size, position};
    const UiPlacement& at = frame.upright && upright ? *upright : own;
    UiBox parent;
    parent.max = kNoCanvas;
    const Transform* p = transform().parent();
    if (p) {
        GameObject& po = p->gameObject();
        if (const Canvas* c = po.get<Canvas>()) {
            parent = frame.window;
            if (c->reserveBannerStrip && !wholeWindow) parent.max.y -= Canvas::kBannerStrip;
        } else if (const UiRect* pr = po.get<UiRect>()) {
            // A full-window element keeps covering the whole window through groups that
            // stretch over it.
            const UiPlacement& pAt =
                frame.upright && pr->upright
                    ? *pr->upright
                    : UiPlacement{pr->anchorMin, pr->anchorMax, pr->pivot, pr->size, pr->position};
            // One group in between that does not stretch fully ends the whole-window request, and
            // the strip is then taken off as usual.
            parent = pr->layout(wholeWindow && stretched(pAt), frame);
        }
    } else if (gameObject().get<Canvas>()) {
        return frame.window;
    }
    const Vec2 psize = parent.size();
    const Vec2 aMin = parent.min + psize * at.anchorMin;
    const Vec2 aMax = parent.min + psize * at.anchorMax;
    const Vec2 full = (aMax - aMin) + at.size;
    const Vec2 anchorPoint = aMin + (aMax - aMin) * at.pivot;
    UiBox b;
    // In a 1280 × 720 parent, anchors (0.5, 0), pivot 0.5, size 1200 × 72 and position (0, 48)
    // give the anchor point (640, 0) and a box from (40, 12) to (1240, 84).
    b.min = anchorPoint + at.position - full * at.pivot;
    b.max = b.min + full;
    return b;
}

}  // namespace platform
