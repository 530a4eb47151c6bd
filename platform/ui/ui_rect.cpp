#include "platform/ui/ui_rect.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

/// The whole window in the canvas's reference units.
UiBox windowBox(const Component& self, const Canvas& canvas) {
    UiBox b;
    const Input* input = self.world().service<Input>();
    b.max = input ? input->canvasSize(canvas.referenceSize)
                  : canvas.referenceSize + Vec2(0.0f, Canvas::kBannerStrip);
    return b;
}

}  // namespace

UiBox UiRect::box() const {
    UiBox parent;
    const Transform* p = transform().parent();
    if (p) {
        GameObject& po = p->gameObject();
        if (const UiRect* pr = po.get<UiRect>(); pr && !po.get<Canvas>()) {
            parent = pr->box();
        } else if (const Canvas* c = po.get<Canvas>()) {
            parent = windowBox(*this, *c);
            if (c->reserveBannerStrip && !fullWindow) parent.max.y -= Canvas::kBannerStrip;
        } else {
            parent.max = Vec2(1280.0f, 720.0f);
        }
    } else if (const Canvas* c = gameObject().get<Canvas>()) {
        return windowBox(*this, *c);
    } else {
        parent.max = Vec2(1280.0f, 720.0f);
    }
    const Vec2 psize = parent.size();
    const Vec2 aMin = parent.min + psize * anchorMin;
    const Vec2 aMax = parent.min + psize * anchorMax;
    const Vec2 full = (aMax - aMin) + size;
    const Vec2 anchorPoint = aMin + (aMax - aMin) * pivot;
    UiBox b;
    b.min = anchorPoint + position - full * pivot;
    b.max = b.min + full;
    return b;
}

}  // namespace platform
