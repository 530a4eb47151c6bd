#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

#include "platform/core/portable_math.h"

namespace platform {

// Rotations feed positions, so they use the sine and cosine that give the same bits everywhere.
Quat angleAxis(float radians, const Vec3& axis) {
    float s = 0.0f, c = 0.0f;
    portable::sinCos(radians * 0.5f, s, c);
    return Quat(c, axis * s);
}

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat yaw = angleAxis(r.y, kUp);
    const Quat pitch = angleAxis(r.x, kRight);
    const Quat roll = angleAxis(r.z, kForward);
    return yaw * pitch * roll;
}

static float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 eulerFromQuat(const Quat& q) {
    // Rotation matrix of yaw * pitch * roll: m[2][1] (row 1, column 2 in maths notation) =
    // -sin(pitch).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = portable::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = portable::atan2(m[2][0], m[2][2]);
        roll = portable::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = portable::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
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
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace platform
