#pragma once
// Whether two trigger shapes touch, worked out from the shapes alone. Shared by the trigger grid,
// which tests spheres and axis-aligned boxes where it finds them, and by the physics world, which
// tests rotated boxes: both must agree to the last bit. Internal to the physics world.

#include <cmath>

#include "platform/core/math.h"

namespace platform::physics {

// Shapes closer than this count as touching: a pair pushed apart to exactly touching stays in
// contact instead of flickering between touching and separated.
inline constexpr float kTouchSlop = 1e-3f;

/// The length of `v`, summed in one fixed order so that every caller gets the same bits.
inline float lengthOf(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

/// Two spheres: touching counts, any gap does not, exactly as a contact between them would.
inline bool spheresTouch(const Vec3& a, float radiusA, const Vec3& b, float radiusB) {
    return !(lengthOf(a - b) > radiusA + radiusB);
}

/// A sphere at `local` in the frame of a box of half size `half`, grown by `margin`: the box's
/// edges are rounded by its margin.
inline bool sphereTouchesBox(const Vec3& local, float radius, const Vec3& half, float margin) {
    Vec3 nearest = local;
    for (int k = 0; k < 3; ++k) {
        if (nearest[k] < -half[k]) nearest[k] = -half[k];
        if (half[k] < nearest[k]) nearest[k] = half[k];
    }
    return lengthOf(local - nearest) - margin - radius <= kTouchSlop;
}

}  // namespace platform::physics
