#pragma once
// A rigid body: simulated by the physics world (dynamic), or moved by its
// transform and MovePosition/MoveRotation (kinematic). Colliders on its object
// and on children without a body of their own form its shape. The body's
// origin is its object's origin.
//
// Settings are plain fields, applied at the next physics step. Forces added
// with AddForce accumulate and act at the next step; velocities set with
// SetVelocity are what the step starts from.
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;
class PhysicsWorld;
namespace detail {
struct BodyProxy;
}

// How AddForce treats its vector (values as in scene files).
enum class ForceMode {
    Force = 0,           // newtons: Δv = F / mass × step
    Acceleration = 5,    // units/s²: Δv = a × step, whatever the mass
    Impulse = 1,         // newton-seconds: Δv = F / mass
    VelocityChange = 2,  // units/s: Δv = v, whatever the mass
};

// Axes the simulation may not move or turn the body along (bit values as in
// scene files).
enum class PhysicsBodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = ((1u << 1) | (1u << 2) | (1u << 3)) | ((1u << 4) | (1u << 5) | (1u << 6)),
};
constexpr PhysicsBodyConstraints operator|(PhysicsBodyConstraints a, PhysicsBodyConstraints b) {
    return static_cast<PhysicsBodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr PhysicsBodyConstraints operator&(PhysicsBodyConstraints a, PhysicsBodyConstraints b) {
    return static_cast<PhysicsBodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr PhysicsBodyConstraints operator~(PhysicsBodyConstraints a) {
    return static_cast<PhysicsBodyConstraints>(~static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(PhysicsBodyConstraints::FreezeAll));
}
constexpr PhysicsBodyConstraints& operator|=(PhysicsBodyConstraints& a, PhysicsBodyConstraints b) { return a = a | b; }
constexpr PhysicsBodyConstraints& operator&=(PhysicsBodyConstraints& a, PhysicsBodyConstraints b) { return a = a & b; }
// True when every bit of `flags` is set in `value`.
constexpr bool HasConstraint(PhysicsBodyConstraints value, PhysicsBodyConstraints flags) {
    return (value & flags) == flags;
}

// Accepted for scene compatibility; rendering is not interpolated.
enum class PhysicsBodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Scene files give constraints as a number of bits, one name, or a list of
// names ("FreezeRotation", "FreezePositionY", ...).
class ReadContext;
template <class T, class>
struct FieldTraits;
template <>
struct FieldTraits<PhysicsBodyConstraints, void> {
    static void Read(PhysicsBodyConstraints& out, const nlohmann::json& j, ReadContext& ctx);
};

class PhysicsBody final : public Component {
public:
    ~PhysicsBody() override;

    float mass = 1.0f;          // kilograms; values below 1e-7 count as 1e-7
    float drag = 0.0f;          // linear damping per second (≥ 0): v ×= 1 / (1 + drag × step)
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool affectedByGravity = true;
    bool kinematic = false;
    PhysicsBodyConstraints constraints = PhysicsBodyConstraints::None;
    PhysicsBodyInterpolation interpolation = PhysicsBodyInterpolation::None;

    // Units per second, world space. Frozen position axes read as 0.
    Vector3 GetVelocity() const { return velocity_; }
    void SetVelocity(const Vector3& velocity);
    // Radians per second, world space.
    Vector3 GetAngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& velocity);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Torque in the same four modes (inertia from the body's shape).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies travel there during the next step (pushing dynamic
    // bodies on the way); dynamic bodies are placed there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    // The simulated pose (world). Setting it teleports the body and its object.
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<PhysicsBody>& t);
    detail::BodyProxy* Proxy() const { return proxy_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    detail::BodyProxy* proxy_ = nullptr;

    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    // Accumulated until the next step.
    Vector3 force_{0.0f}, acceleration_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f};
    Vector3 torque_{0.0f}, angularAcceleration_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    std::optional<Vector3> teleportPosition_;
    std::optional<Quaternion> teleportRotation_;
    bool sleepRequested_ = false;
    bool wakeRequested_ = false;
};

}  // namespace platform
