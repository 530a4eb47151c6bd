#pragma once
// Vector and rotation types of the engine, in the GLSL style.
// Axes: +x right, +y up, +z forward. Euler angles are degrees; yaw turns about +y, so heading 0
// looks along +z and heading 90 along +x.

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

/// The identity rotation.
inline Quat identityRotation() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation of `radians` about the unit vector `axis`.
Quat angleAxis(float radians, const Vec3& axis);

/// Rotation from Euler angles in degrees, applied roll (z) first, then pitch (x), then yaw (y).
Quat quatFromEuler(const Vec3& degrees);

/// Euler angles in degrees (each in [0, 360)) of a rotation, the inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
/// The yaw alone of eulerFromQuat, the same bits, without working out the pitch and roll.
float yawFromQuat(const Quat& q);

/// Rotation that looks along `forward` with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

/// Linear interpolation with the factor limited to [0, 1].
Vec3 lerpClamped(const Vec3& a, const Vec3& b, float t);
float lerpClamped(float a, float b, float t);

/// Angle a → b in degrees, the short way round, in (-180, 180].
float deltaAngle(float a, float b);

}  // namespace platform
