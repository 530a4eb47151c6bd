#include "platform/core/math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/portable_math.h"

namespace platform {

// Rotations feed positions, so they use the sine and cosine that give the same bits everywhere.
Quat angleAxis(float radians, const Vec3& axis) {
    float s = 0.0f, c = 0.0f;
    portable::sinCos(radians * 0.5f, s, c);
    return Quat(c, axis * s);
}

namespace {

bool isPlusZero(float v) {
    return std::bit_cast<std::uint32_t>(v) == 0u;
}

// Turns by no angle about the x and z axes, made once. Most Euler rotations of the game are
// about the vertical axis alone, and these are the same bits the sine and cosine of 0 give.
const Quat& noPitch() {
    static const Quat q = angleAxis(0.0f, kRight);
    return q;
}
const Quat& noRoll() {
    static const Quat q = angleAxis(0.0f, kForward);
    return q;
}

/// std::fmod(d, 360), to the bit. Angles mostly lie within a turn or two, where the remainder is
/// d itself or d less one turn: that subtraction is exact (the two lie within a factor of two), as
/// is fmod. A whole turn keeps fmod's signed zero, and everything else goes to fmod.
float remainderOfTurn(float d) {
    const float a = std::abs(d);
    if (a < 360.0f) return d;
    if (a > 360.0f && a < 720.0f) return d > 0.0f ? d - 360.0f : d + 360.0f;
    return std::fmod(d, 360.0f);
}

float wrapDegrees(float d) {
    d = remainderOfTurn(d);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

/// Rotation matrix of yaw * pitch * roll and the sine of its pitch: m[2][1] (row 1, column 2 in
/// maths notation) = -sin(pitch).
struct EulerBasis {
    glm::mat3 m;
    float sinPitch;
    bool gimbalLock() const { return std::abs(sinPitch) >= 0.9999f; }
};

EulerBasis eulerBasis(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    return {m, std::clamp(-m[2][1], -1.0f, 1.0f)};
}

float yawRadians(const EulerBasis& b) {
    // In gimbal lock the roll is folded into the yaw.
    return b.gimbalLock() ? portable::atan2(-b.m[0][2], b.m[0][0])
                          : portable::atan2(b.m[2][0], b.m[2][2]);
}

}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat yaw = angleAxis(r.y, kUp);
    const Quat pitch = isPlusZero(r.x) ? noPitch() : angleAxis(r.x, kRight);
    const Quat roll = isPlusZero(r.z) ? noRoll() : angleAxis(r.z, kForward);
    return yaw * pitch * roll;
}

Vec3 eulerFromQuat(const Quat& q) {
    const EulerBasis b = eulerBasis(q);
    const float pitch = portable::asin(b.sinPitch);
    const float yaw = yawRadians(b);
    const float roll = b.gimbalLock() ? 0.0f : portable::atan2(b.m[0][1], b.m[1][1]);
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

float yawFromQuat(const Quat& q) {
    return wrapDegrees(glm::degrees(yawRadians(eulerBasis(q))));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return identityRotation();
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);
    if (glm::length(r) < 1e-6f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Vec3 lerpClamped(const Vec3& a, const Vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

float lerpClamped(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

float deltaAngle(float a, float b) {
    float d = remainderOfTurn(b - a);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace platform
