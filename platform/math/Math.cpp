/*
 * Implements the engine's rotation, scalar and vector helpers as stateless functions that build on
 * each other. Clamped forms limit t and call the unclamped ones, RotateTowards measures with Angle
 * before it interpolates, and angle stepping goes through DeltaAngle and Repeat. Degenerate input
 * such as a zero axis or direction mostly gets a fixed answer before a division or acos could
 * yield NaN. SmoothDamp alone carries state between calls, in the caller's velocity.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace detail {

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the extra turn to become 270,
    // while 725 gives 5 directly.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a tiny negative value plus 360 rounds to exactly 360.
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

}  // namespace detail

// ---- Rotations -----------------------------------------------------------

Quaternion Euler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, kVectorRight);
    const Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, kVectorUp);
    const Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, kVectorForward);
    // The rightmost factor acts on a vector first. EulerAngles reads its matrix elements on the
    // basis of this exact order, so the two must change together.
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz gives, with m(row, col):
    //   m(1,2) = -sin x, m(0,2) = sin y cos x, m(2,2) = cos y cos x,
    //   m(1,0) = cos x sin z, m(1,1) = cos x cos z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&m](int row, int col) { return m[col][row]; };  // glm is column-major
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Beyond this limit, about 89.94 degrees of pitch, cos x is almost zero and both atan2 pairs
    // below would be little more than rounding noise.
    if (std::abs(sinX) < 0.9999995f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: only y + z (or y - z) is defined; put it all in y.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {detail::WrapDegrees(x * kRad2Deg), detail::WrapDegrees(y * kRad2Deg),
            detail::WrapDegrees(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float length = glm::length(axis);
    if (length < 1e-6f) return kQuaternionIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, axis / length);
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Normalized(from);
    const Vector3 b = Normalized(to);
    if (a == Vector3{0.0f} || b == Vector3{0.0f}) return kQuaternionIdentity;
    const float cosAngle = glm::dot(a, b);
    // Near 180 degrees both 1 + cos and the cross product approach zero, leaving the half-way
    // quaternion nothing to normalise.
    if (cosAngle < -0.999999f) {
        // Opposite directions: any axis perpendicular to `a` will do.
        Vector3 axis = glm::cross(kVectorRight, a);
        // When `a` lies along X the first cross product vanishes; Y is then perpendicular to it.
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kVectorUp, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    // Half-way quaternion: (1 + cos, sin * axis) normalised is the rotation by the full angle.
    const Vector3 axis = glm::cross(a, b);
    // For X to Y, cos is 0 and the axis is Z, so (1, 0, 0, 1) normalises to (0.707, 0, 0, 0.707),
    // a 90 degree turn about Z.
    return glm::normalize(Quaternion{1.0f + cosAngle, axis.x, axis.y, axis.z});
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 z = Normalized(forward);
    if (z == Vector3{0.0f}) return kQuaternionIdentity;
    Vector3 x = glm::cross(up, z);
    const float xLength = glm::length(x);
    // With no sideways direction to derive from `up`, which also happens for a zero `up`, roll is
    // left to the shortest rotation.
    if (xLength < 1e-6f) return FromToRotation(kVectorForward, z);
    x /= xLength;
    // x, y and z are the images of the three axes and become the matrix columns. The cross product
    // order keeps the matrix a proper rotation: up Y and forward Z give x = X and y = Y, the
    // identity.
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the upper limit
    // keeps acos in its domain.
    const float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards land on
    // its goal.
    if (dot > 1.0f - 1e-6f) return 0.0f;
    return std::acos(dot) * 2.0f * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshoot, and a
    // negative limit gives a negative t that extrapolates away.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Forward(const Quaternion& q) { return q * kVectorForward; }
Vector3 Right(const Quaternion& q) { return q * kVectorRight; }
Vector3 Up(const Quaternion& q) { return q * kVectorUp; }

// Same direction as Forward(Euler(0, degrees, 0)), without building a quaternion.
Vector3 HeadingDirection(float degrees) {
    const float radians = degrees * kDeg2Rad;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

// ---- Scalars -------------------------------------------------------------

float Clamp(float value, float min, float max) {
    // NaN fails both comparisons and is returned unchanged.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    // Also works for a descending range: a = 10, b = 0, value = 8 gives -2 / -10 = 0.2.
    return Clamp01((value - a) / (b - a));
}

namespace {

// Takes double because it holds both int limits exactly, whereas float would round 2147483647 up
// to 2147483648.
int SaturatingToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

int RoundToInt(float value) {
    // nearbyint follows the default rounding mode, round-half-to-even.
    return SaturatingToInt(std::nearbyint(static_cast<double>(value)));
}
int FloorToInt(float value) { return SaturatingToInt(std::floor(static_cast<double>(value))); }
int CeilToInt(float value) { return SaturatingToInt(std::ceil(static_cast<double>(value))); }

bool Approximately(float a, float b) {
    // Two zeros have a relative margin of 0, and the strict comparison would call them different
    // without this floor.
    constexpr float kTinyMargin = std::numeric_limits<float>::denorm_min() * 8.0f;
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), kTinyMargin);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor rounds downwards, so negative input wraps up from below: -30 with length 360 becomes
    // -30 + 360 = 330. The clamp catches rounding just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the short way round.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Steps towards the target's nearest equivalent, so the result can leave 0..360: from 350 to
    // 10 by 15 gives 365. Once within reach, the target itself is returned as passed.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Written as a negation so that a NaN deltaTime returns here too.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Padé-style approximation of exp(-x), accurate enough for frame steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Speed is capped by shortening the gap the spring sees: maxSpeed 10 and smoothTime 0.5 allow
    // at most 5 units. The working target moves to match, so the real one is kept for the
    // overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Equal answers mean the step has passed the target when rising, or reached or passed it when
    // falling. Velocity is cleared as well, or the next call would carry on beyond it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

// ---- Vectors -------------------------------------------------------------

Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float Angle(const Vector3& a, const Vector3& b) {
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can put parallel vectors slightly above 1, outside the domain of acos.
    const float cosAngle = Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(cosAngle) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    const float side = glm::dot(axis, glm::cross(from, to));
    // Parallel or opposite vectors have a zero cross product and take the positive branch, so a
    // half turn is +180.
    return side < 0.0f ? -unsignedAngle : unsignedAngle;
}

namespace {

// Squaring would hide the sign of maxDistance, so the arrival test requires it to be non-negative;
// a negative one moves away. Zero distance returns before the division. From (0, 0, 0) to (3, 4,
// 0) by 2 gives (1.2, 1.6, 0).
template <typename V>
V MoveTowardsVector(const V& current, const V& target, float maxDistance) {
    const V delta = target - current;
    const float distanceSquared = glm::dot(delta, delta);
    if (distanceSquared == 0.0f ||
        (maxDistance >= 0.0f && distanceSquared <= maxDistance * maxDistance)) {
        return target;
    }
    return current + delta / std::sqrt(distanceSquared) * maxDistance;
}

// Comparing squares saves the root for vectors that need shortening, and a zero vector returns
// before the division. (3, 4) limited to 2.5 becomes (1.5, 2).
template <typename V>
V ClampMagnitudeVector(const V& v, float maxLength) {
    const float lengthSquared = glm::dot(v, v);
    if (lengthSquared <= maxLength * maxLength) return v;
    return v / std::sqrt(lengthSquared) * maxLength;
}

// FromToRotation and LookRotation compare against the exact zero returned here to detect a
// direction they cannot use.
template <typename V>
V NormalizedVector(const V& v) {
    const float length = glm::length(v);
    if (length > 1e-5f) return v / length;
    return V{0.0f};
}

}  // namespace

Vector2 MoveTowards(const Vector2& c, const Vector2& t, float d) { return MoveTowardsVector(c, t, d); }
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float d) { return MoveTowardsVector(c, t, d); }

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float lengthSquared = glm::dot(planeNormal, planeNormal);
    if (lengthSquared < std::numeric_limits<float>::epsilon()) return v;
    // Dividing by the squared length lets the normal have any usable length: (1, 2, 0) with normal
    // (0, 2, 0) has factor 4 / 4 = 1 and leaves (1, 0, 0).
    return v - planeNormal * (glm::dot(v, planeNormal) / lengthSquared);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float lengthSquared = glm::dot(onNormal, onNormal);
    if (lengthSquared < std::numeric_limits<float>::epsilon()) return Vector3{0.0f};
    // This is the part ProjectOnPlane removes, so for the same normal the two results add up to v,
    // apart from rounding.
    return onNormal * (glm::dot(v, onNormal) / lengthSquared);
}

Vector2 ClampMagnitude(const Vector2& v, float m) { return ClampMagnitudeVector(v, m); }
Vector3 ClampMagnitude(const Vector3& v, float m) { return ClampMagnitudeVector(v, m); }
Vector2 Normalized(const Vector2& v) { return NormalizedVector(v); }
Vector3 Normalized(const Vector3& v) { return NormalizedVector(v); }

}  // namespace platform
