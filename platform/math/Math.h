#pragma once
// Math conventions of the whole engine, written down once:
//
// - Axes: X right, Y up, Z forward. A heading of a degrees points along
//   (sin a, 0, cos a), so heading 0 faces +Z and heading 90 faces +X.
// - Angles in the public interface are degrees; radians stay inside.
// - Euler angles (x, y, z) are degrees applied Z first, then X, then Y:
//   Euler(e) == AngleAxis(e.y, Y) * AngleAxis(e.x, X) * AngleAxis(e.z, Z).
//   Positive X pitches the forward axis down (towards -Y); positive Y turns
//   it towards +X. This is the order and sense of the engine the game's
//   scenes and numbers were authored in, so authored values carry over as-is.
// - Quaternions are glm::quat (w, x, y, z); q * v rotates v.
//
// Vector types are GLM's; everything here is a pure function, safe on any
// thread, and does not allocate.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vector3 kVectorRight{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVectorUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kVectorForward{0.0f, 0.0f, 1.0f};
inline const Quaternion kQuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// ---- Rotations -----------------------------------------------------------

// Degrees, applied Z, X, Y (see the header comment).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// Inverse of Euler: each component in [0, 360); x is in [0, 90] or [270, 360).
// At straight up/down (gimbal lock) z is reported as 0 and y carries the turn.
Vector3 EulerAngles(const Quaternion& q);
// Rotation of `degrees` about `axis` (normalised here; a zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up`
// as possible. Identity for a zero forward; when forward is parallel to up,
// the shortest rotation from +Z to forward is used.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVectorUp);
// Shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Spherical interpolation along the shorter arc; t clamped to 0..1.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Angle in degrees (0..180) between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Turns `from` towards `to` by at most `maxDegrees` (negative turns away).
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Vector3 Forward(const Quaternion& q);
Vector3 Right(const Quaternion& q);
Vector3 Up(const Quaternion& q);
// Direction of a heading in degrees: (sin a, 0, cos a).
Vector3 HeadingDirection(float degrees);

// ---- Scalars -------------------------------------------------------------

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
// t clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// 0..1 position of `value` between a and b (clamped); 0 when a == b.
float InverseLerp(float a, float b, float value);
// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4). NaN gives 0 and
// values beyond the int range saturate, instead of undefined behaviour.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);
// True when a and b differ by less than a millionth of the larger magnitude
// (or by a few denormals near zero).
bool Approximately(float a, float b);
// Moves towards target by at most maxDelta (a negative delta moves away).
float MoveTowards(float current, float target, float maxDelta);
// Wraps t into [0, length].
float Repeat(float t, float length);
// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Like MoveTowards, but wraps around 360 degrees.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Critically damped approach of `target`. `velocity` (units per second) is
// carried between calls by the caller; `smoothTime` (seconds, floored at
// 1e-4) is roughly the time to get there; `maxSpeed` caps the speed (pass
// kInfinity for none); `deltaTime` is the frame time in seconds. A
// non-positive deltaTime leaves value and velocity unchanged. Never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// ---- Vectors -------------------------------------------------------------

Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Color LerpUnclamped(const Color& a, const Color& b, float t);
// Unsigned angle in degrees (0..180); 0 when either vector is (near) zero.
float Angle(const Vector3& a, const Vector3& b);
// Angle from `from` to `to`, positive when the turn is clockwise seen
// from the tip of `axis` looking down (e.g. forward to right about up = +90).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
// `v` without its component along `planeNormal` (v itself for a zero normal).
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// Component of `v` along `onNormal` (zero for a zero normal).
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// Unit vector; vectors shorter than 1e-5 become zero (no NaN).
Vector2 Normalized(const Vector2& v);
Vector3 Normalized(const Vector3& v);

}  // namespace platform
