#pragma once
// Groups 2D draws into runs that share one GL state (program, texture, blending), so that each run
// is one call. A draw may join an earlier run of its state only when it overlaps none of the draws
// of the runs after it: then no pixel that both touch changes the order it is painted in, and the
// picture is the same as drawing everything one by one in the order given.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class DrawBatcher {
  public:
    struct Run {
        std::uint64_t state;
        std::vector<std::size_t> draws;  // in the order given
    };

    /// Adds the next draw (numbered from 0 in the order of adding) with its GL `state` and the
    /// pixel rectangle it may touch, from `min` to `max`.
    void add(std::uint64_t state, Vec2 min, Vec2 max);
    /// The runs, in the order they are to be drawn.
    const std::vector<Run>& runs() const { return runs_; }
    std::size_t size() const { return bounds_.size(); }
    void clear();

  private:
    struct Bounds {
        Vec2 min, max;
    };
    bool overlaps(const Run& run, const Bounds& b) const;

    std::vector<Run> runs_;
    std::vector<Bounds> bounds_;  // of each draw
};

}  // namespace platform
