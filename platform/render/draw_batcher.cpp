#include "platform/render/draw_batcher.h"

namespace platform {

namespace {

// Rasterised edges and smoothed outlines may reach into the pixel next to a rectangle.
constexpr float kMarginPixels = 1.0f;

}  // namespace

void DrawBatcher::add(std::uint64_t state, Vec2 min, Vec2 max) {
    const Bounds b{min - kMarginPixels, max + kMarginPixels};
    const std::size_t index = bounds_.size();
    bounds_.push_back(b);
    // The latest run of this state that nothing drawn after it lies under or over this draw.
    for (std::size_t i = runs_.size(); i-- > 0;) {
        if (runs_[i].state == state) {
            runs_[i].draws.push_back(index);
            return;
        }
        if (overlaps(runs_[i], b)) break;
    }
    runs_.push_back(Run{state, {index}});
}

bool DrawBatcher::overlaps(const Run& run, const Bounds& b) const {
    for (std::size_t d : run.draws) {
        const Bounds& o = bounds_[d];
        if (b.min.x < o.max.x && o.min.x < b.max.x && b.min.y < o.max.y && o.min.y < b.max.y)
            return true;
    }
    return false;
}

void DrawBatcher::clear() {
    runs_.clear();
    bounds_.clear();
}

}  // namespace platform
