#pragma once
// Screen UI layout. Coordinates are canvas reference units (the canvas is 1280 × 720 by default and
// is scaled to the window), x to the right and y DOWN from the top left corner. Anchors and pivot
// are fractions of the parent rectangle / own size with (0, 0) the top left.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct UiBox {
    Vec2 min{0.0f};  // top left
    Vec2 max{0.0f};  // bottom right
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

/// Where an element lies in its parent: anchors and pivot as fractions, size and offset in
/// reference units (the fields of `UiRect` have the same meaning).
struct UiPlacement {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 size{100.0f};
    Vec2 position{0.0f};
};

struct UiFrame;

class UiRect : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    /// Size added to the anchored area (the full size when both anchors coincide).
    Vec2 size{100.0f};
    /// Offset of the pivot from the anchor point.
    Vec2 position{0.0f};
    /// On a child of a canvas: lays out over the whole window, the banner strip included
    /// (shades, fades, backgrounds). Other children stay above the strip.
    bool fullWindow = false;
    /// Where the element lies instead while its canvas lays out upright (an upright window, see
    /// `Canvas::uprightFor`); unset: where the fields above put it on every window.
    std::optional<UiPlacement> upright;

    /// Convenience: anchored at one point of the parent, `size` big, pivot in the middle.
    static void place(UiRect& r, Vec2 anchor, Vec2 pos, Vec2 size) {
        r.anchorMin = r.anchorMax = anchor;
        r.position = pos;
        r.size = size;
    }
    /// Stretches over the whole parent.
    void stretch() {
        anchorMin = Vec2(0.0f);
        anchorMax = Vec2(1.0f);
        size = Vec2(0.0f);
        position = Vec2(0.0f);
        pivot = Vec2(0.5f);
    }

    /// The rectangle in canvas reference units, through the parents' rectangles.
    UiBox box() const;

  private:
    /// The rectangle; `wholeWindow`: the banner strip counts as part of the canvas (asked by a
    /// full-window element of this stretched one).
    UiBox layout(bool wholeWindow, const UiFrame& frame) const;
};

}  // namespace platform
