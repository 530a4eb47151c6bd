#include "platform/ui/ui_rect.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace platform {

UiBox UiRect::box() const {
    UiBox parent;
    const Transform* p = transform().parent();
    if (p) {
        GameObject& po = p->gameObject();
        if (const UiRect* pr = po.get<UiRect>())
            parent = pr->box();
        else if (const Canvas* c = po.get<Canvas>())
            parent.max = c->referenceSize;
        else
            parent.max = Vec2(1280.0f, 720.0f);
    } else if (const Canvas* c = gameObject().get<Canvas>()) {
        parent.max = c->referenceSize;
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
