#pragma once
// Small builders for screen UI sheets, so that a scene's layout reads as a list of placed elements.
// Positions are canvas reference units (1280 × 720), x right, y down from the top left corner,
// and name the centre of the element. On a window of another shape the canvas is larger than the
// reference in one direction; an element placed on the canvas (or on a group that spans it) keeps
// its distance to the nearest edge or to the centre, as phone UIs are anchored: the left, middle
// and right thirds of the reference anchor to the left edge, the centre and the right edge, and
// the same for the top, middle and bottom thirds.

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace scenes::ui {

/// The screen UI root ("Canvas"), stretched over the reference screen.
inline platform::GameObject& canvas(platform::World& w, const std::string& name = "Canvas") {
    platform::GameObject& g = w.create(name);
    g.add<platform::Canvas>();
    g.add<platform::UiRect>().stretch();
    return g;
}

/// An empty element stretched over its parent (a group of controls).
inline platform::GameObject& group(platform::World& w, const std::string& name,
                                   platform::GameObject& parent) {
    platform::GameObject& g = w.create(name, &parent.transform());
    g.add<platform::UiRect>().stretch();
    return g;
}

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

/// Whether `g` spans the window: a canvas, or elements stretched over one.
inline bool spansWindow(const platform::GameObject& g) {
    if (g.get<platform::Canvas>()) return true;
    const auto* r = g.get<platform::UiRect>();
    const platform::Transform* p = g.transform().parent();
    return r && p && r->anchorMin == platform::Vec2(0.0f) && r->anchorMax == platform::Vec2(1.0f) &&
           r->size == platform::Vec2(0.0f) && spansWindow(p->gameObject());
}

/// 0, 0.5 or 1: the edge or centre that a coordinate in the reference keeps its distance to.
inline float anchorFor(float at, float extent) {
    if (at < extent / 3.0f) return 0.0f;
    if (at > extent * 2.0f / 3.0f) return 1.0f;
    return 0.5f;
}

/// An element centred on `center` of its parent's top left corner, `size` big. On a parent that
/// spans the window it is anchored to the nearest edge or the centre; one of the reference's
/// whole size covers the window (banner strip included).
inline platform::GameObject& node(platform::World& w, const std::string& name,
                                  platform::GameObject& parent, platform::Vec2 center,
                                  platform::Vec2 size) {
    platform::GameObject& g = w.create(name, &parent.transform());
    auto& r = g.add<platform::UiRect>();
    if (!spansWindow(parent)) {
        platform::UiRect::place(r, platform::Vec2(0.0f), center, size);
        return g;
    }
    if (size.x >= kReferenceWidth && size.y >= kReferenceHeight) {
        r.stretch();
        r.fullWindow = true;
        return g;
    }
    const platform::Vec2 anchor{anchorFor(center.x, kReferenceWidth),
                                anchorFor(center.y, kReferenceHeight)};
    platform::UiRect::place(
        r, anchor, center - anchor * platform::Vec2(kReferenceWidth, kReferenceHeight), size);
    return g;
}

inline constexpr float kUprightWidth = 720.0f;
inline constexpr float kUprightHeight = 1280.0f;

/// Where `g`, placed by `node`, lies instead on an upright window: centred on `center` of the
/// upright reference (720 × 1280 above the banner strip), or of its parent's top left corner
/// when the parent does not span the window, `size` big; anchored to the nearest edge or the
/// centre by the same thirds rule. Returns `g`.
inline platform::GameObject& upright(platform::GameObject& g, platform::Vec2 center,
                                     platform::Vec2 size) {
    auto* r = g.get<platform::UiRect>();
    if (!r) return g;
    platform::UiPlacement at;
    at.size = size;
    at.pivot = r->pivot;
    const platform::Transform* p = g.transform().parent();
    if (!p || !spansWindow(p->gameObject())) {
        at.anchorMin = at.anchorMax = platform::Vec2(0.0f);
        at.position = center;
    } else {
        const platform::Vec2 anchor{anchorFor(center.x, kUprightWidth),
                                    anchorFor(center.y, kUprightHeight)};
        at.anchorMin = at.anchorMax = anchor;
        at.position = center - anchor * platform::Vec2(kUprightWidth, kUprightHeight);
    }
    r->upright = at;
    return g;
}

/// A flat panel that does not take presses.
inline platform::GameObject& panel(platform::World& w, const std::string& name,
                                   platform::GameObject& parent, platform::Vec2 center,
                                   platform::Vec2 size, platform::Vec4 color, float corner = 0.0f) {
    platform::GameObject& g = node(w, name, parent, center, size);
    auto& img = g.add<platform::UiImage>(color);
    img.cornerRadius = corner;
    img.raycastTarget = false;
    return g;
}

/// A text element.
inline platform::UiText& text(platform::World& w, const std::string& name,
                              platform::GameObject& parent, platform::Vec2 center,
                              platform::Vec2 size, const std::string& content, float fontSize,
                              platform::Vec4 color = platform::Vec4(1.0f)) {
    platform::GameObject& g = node(w, name, parent, center, size);
    auto& t = g.add<platform::UiText>(content, fontSize);
    t.color = color;
    return t;
}

/// A button with a coloured face and a centred caption.
inline platform::UiButton& button(platform::World& w, const std::string& name,
                                  platform::GameObject& parent, platform::Vec2 center,
                                  platform::Vec2 size, platform::Vec4 face,
                                  const std::string& caption, float fontSize) {
    platform::GameObject& g = node(w, name, parent, center, size);
    g.add<platform::UiImage>(face).cornerRadius = 18.0f;
    auto& b = g.add<platform::UiButton>();
    platform::GameObject& label = w.create(name + "Text", &g.transform());
    label.add<platform::UiRect>().stretch();
    auto& t = label.add<platform::UiText>(caption, fontSize);
    t.outline = true;
    return b;
}

}  // namespace scenes::ui
