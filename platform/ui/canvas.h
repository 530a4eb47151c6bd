#pragma once
// The root of a screen UI ("Canvas"): its children draw over the world, later siblings over
// earlier.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Canvas : public Component {
  public:
    /// Height of the ad banner's strip along the bottom edge, in reference units. Every canvas is
    /// scaled so that the reference size still fits above it.
    static constexpr float kBannerStrip = 90.0f;

    Vec2 referenceSize{1280.0f, 720.0f};
    /// Children lay out above the banner strip (except those that cover the whole window), so
    /// that nothing the player can press lies under the banner. The host's own overlay, which
    /// draws the banner, sets it off.
    bool reserveBannerStrip = true;

    /// Pixels per reference unit on a window of `screen` pixels: the reference size and the
    /// banner strip under it just fit.
    static float scaleFor(Vec2 screen, Vec2 reference = {1280.0f, 720.0f}) {
        const float sx = screen.x / reference.x;
        const float sy = screen.y / (reference.y + kBannerStrip);
        return sx < sy ? sx : sy;
    }
    /// Canvases with a higher order draw over lower ones (ad overlays over the game).
    int sortingOrder = 0;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
