#pragma once
// Which part of the depth buffer's range each frame draws into, and which frames clear it.
//
// A software rasteriser pays for a depth clear with a pass over the whole buffer (about as much as
// the colour clear, a large share of a light frame), while its depth buffer keeps what the last
// frame left in it. There each frame draws into a slice of the depth range wholly nearer than the
// slices of the frames before it, so that their stale depth lies behind anything the new frame
// draws and hides nothing; the buffer is cleared only when the slices run out. Each slice keeps
// as many steps of depth as the window asks for (24 bits). Elsewhere (graphics hardware, whose
// clears cost next to nothing and whose buffers may not outlive a swap) every frame clears and
// uses the whole range.

#include "platform/core/math.h"

namespace platform {

class DepthSlices {
  public:
    /// Steps of depth that each slice keeps, as bits.
    static constexpr int kSliceBits = 24;

    /// A depth buffer of `depthBits` unsigned normalised bits; `keptAcrossFrames` when it holds
    /// what the last frame left in it (see isSoftwareRasteriser).
    DepthSlices(int depthBits, bool keptAcrossFrames);

    struct Frame {
        bool clear = true;     // clear the depth buffer before drawing
        float nearest = 0.0f;  // the depth range to draw into, as for glDepthRangef
        float farthest = 1.0f;
    };
    /// The next frame's slice, on a drawable of `size` pixels: a drawable of a new size has a new
    /// depth buffer, whose contents are undefined until cleared.
    Frame next(Vec2 size);

    /// Frames drawn from one depth clear to the next.
    int count() const { return count_; }

  private:
    int count_ = 1;
    int slice_ = 0;  // of the next frame
    Vec2 size_{-1.0f};
};

}  // namespace platform
