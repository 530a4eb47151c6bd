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

    /// Pixels per reference unit on a window of `screen` pixels. The reference size and the
    /// banner strip under it just fit, either as authored or turned upright (the reference's
    /// height across, its width plus the strip down), whichever gives the larger scale: an
    /// upright window shows the UI as big as a landscape one of the same short side, and the
    /// canvas is then narrower than the reference (elements with an upright placement take it).
    static float scaleFor(Vec2 screen, Vec2 reference = {1280.0f, 720.0f}) {
        const auto fit = [screen](float across, float down) {
            const float sx = screen.x / across;
            const float sy = screen.y / (down + kBannerStrip);
            return sx < sy ? sx : sy;
        };
        const float asAuthored = fit(reference.x, reference.y);
        const float turned = fit(reference.y, reference.x);
        return asAuthored > turned ? asAuthored : turned;
    }
    /// Whether a canvas of this reference size lays out upright on a window of `screen`
    /// pixels: its window is narrower than the reference.
    static bool uprightFor(Vec2 screen, Vec2 reference = {1280.0f, 720.0f}) {
        const float s = scaleFor(screen, reference);
        return s > 0.0f && screen.x / s < reference.x - 0.5f;
    }
    /// Canvases with a higher order draw over lower ones (ad overlays over the game).
    int sortingOrder = 0;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
