#include "platform/render/depth_slices.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Slice k runs from 2^-(k+1) to 2^-k, the last one down to 0: each half as wide as the one before,
// so that the narrowest, the last, of 2^-(count-1), still spans 2^kSliceBits steps of the buffer.
DepthSlices::DepthSlices(int depthBits, bool keptAcrossFrames)
    : count_(keptAcrossFrames ? std::max(1, depthBits - kSliceBits + 1) : 1) {}

DepthSlices::Frame DepthSlices::next(Vec2 size) {
    if (size != size_) slice_ = 0;
    size_ = size;
    Frame f;
    f.clear = slice_ == 0;
    f.farthest = std::ldexp(1.0f, -slice_);
    f.nearest = slice_ + 1 < count_ ? f.farthest * 0.5f : 0.0f;
    slice_ = (slice_ + 1) % count_;
    return f;
}

}  // namespace platform
