/*
 * Stores what callers ask of a rigid body until the physics world takes it up. Velocities, force
 * sums, move targets, teleports and sleep requests are written to members here, and no setter
 * calls into the simulation; PhysicsWorld, a friend, has access to them. Enabling registers the
 * body with the world, and disabling or destroying it unregisters it. Pose getters answer from a
 * pending teleport first, then from the world, then from the object's transform. The rest reads
 * constraints and the other fields from JSON.
 */
#include "platform/physics/PhysicsBody.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/MessageText.h"

namespace platform {

namespace {
// Combined names stand beside the single axes, so one string can set several bits. Matching is
// exact, case included.
constexpr std::pair<const char*, PhysicsBodyConstraints> kConstraintNames[] = {
    {"None", PhysicsBodyConstraints::None},
    {"FreezePositionX", PhysicsBodyConstraints::FreezePositionX},
    {"FreezePositionY", PhysicsBodyConstraints::FreezePositionY},
    {"FreezePositionZ", PhysicsBodyConstraints::FreezePositionZ},
    {"FreezeRotationX", PhysicsBodyConstraints::FreezeRotationX},
    {"FreezeRotationY", PhysicsBodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", PhysicsBodyConstraints::FreezeRotationZ},
    {"FreezePosition", PhysicsBodyConstraints::FreezePosition},
    {"FreezeRotation", PhysicsBodyConstraints::FreezeRotation},
    {"FreezeAll", PhysicsBodyConstraints::FreezeAll},
};

// On failure the error goes to ctx and out keeps its value, which lets Read pass its own output
// straight in.
bool ConstraintByName(const Json& j, PhysicsBodyConstraints& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ReportType(ctx, "a constraint name", j);
        return false;
    }
    const auto name = j.get<std::string>();
    for (const auto& [n, v] : kConstraintNames) {
        if (name == n) {
            out = v;
            return true;
        }
    }
    ctx.Error("unknown constraint '" + Echo(name) + "'");
    return false;
}
}  // namespace

void FieldTraits<PhysicsBodyConstraints, void>::Read(PhysicsBodyConstraints& out, const Json& j, ReadContext& ctx) {
    constexpr auto kAll = static_cast<std::int64_t>(PhysicsBodyConstraints::FreezeAll);
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        // FreezeAll covers bits 1 to 6, which is 126. So 10 (2 + 8, position X and Z) passes,
        // while 1 and 128 each have a bit outside it and are refused, as is a negative number.
        if (v < 0 || (v & ~kAll) != 0) {
            ctx.Error("constraint bits must be a combination of " + std::to_string(kAll));
            return;
        }
        out = static_cast<PhysicsBodyConstraints>(v);
    } else if (j.is_string()) {
        ConstraintByName(j, out, ctx);
    } else if (j.is_array()) {
        // Names gather in a local, so one bad entry leaves out unchanged. The loop still goes on,
        // and every bad entry is reported under its own index. An empty list gives None.
        PhysicsBodyConstraints all = PhysicsBodyConstraints::None;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, IndexSegment(i));
            PhysicsBodyConstraints one = PhysicsBodyConstraints::None;
            if (ConstraintByName(j[i], one, ctx)) all |= one;
            else ok = false;
        }
        if (ok) out = all;
    } else {
        ReportType(ctx, "constraint bits or names", j);
    }
}

PhysicsBody::~PhysicsBody() {
    // Covers a body destroyed while still registered; the world would otherwise keep a pointer to
    // it.
    if (world_) world_->Unregister(*this);
}

void PhysicsBody::OnEnable() { PhysicsWorld::Of(Engine::Current()).Register(*this); }

void PhysicsBody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void PhysicsBody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    // Bullet does not move a sleeping body, so a new velocity has to come with a request to wake
    // it.
    wakeRequested_ = true;
}

void PhysicsBody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity;
    wakeRequested_ = true;
}

void PhysicsBody::AddForce(const Vector3& force, ForceMode mode) {
    // Each mode has its own sum because mass and step length enter each one differently. Two Force
    // calls of 10 on a 2 kg body with a 0.02 s step give 20 / 2 × 0.02 = 0.2 units/s; as Impulse
    // they would give 10.
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
    wakeRequested_ = true;
}

void PhysicsBody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
    wakeRequested_ = true;
}

// A later call before the step replaces the target, whereas forces add up. GetPosition does not
// show this target.
void PhysicsBody::MovePosition(const Vector3& position) { movePosition_ = position; }
void PhysicsBody::MoveRotation(const Quaternion& rotation) { moveRotation_ = glm::normalize(rotation); }

Vector3 PhysicsBody::GetPosition() const {
    // A pending teleport wins, so a caller reads back the position it has just set even before the
    // world has applied it.
    if (teleportPosition_) return *teleportPosition_;
    if (world_) return world_->BodyPosition(*this);
    return GetTransform().GetPosition();
}

void PhysicsBody::SetPosition(const Vector3& position) { teleportPosition_ = position; }

Quaternion PhysicsBody::GetRotation() const {
    if (teleportRotation_) return *teleportRotation_;
    if (world_) return world_->BodyRotation(*this);
    return GetTransform().GetRotation();
}

// Normalised because only unit quaternions are pure rotations; glm turns a zero quaternion into
// the identity.
void PhysicsBody::SetRotation(const Quaternion& rotation) { teleportRotation_ = glm::normalize(rotation); }

void PhysicsBody::Sleep() {
    // Sleep and WakeUp each withdraw the other's request, so the later call of the two wins.
    sleepRequested_ = true;
    wakeRequested_ = false;
}

void PhysicsBody::WakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
}

bool PhysicsBody::IsSleeping() const {
    if (sleepRequested_) return true;
    return world_ && world_->BodySleeping(*this);
}

void PhysicsBody::Describe(TypeBuilder<PhysicsBody>& t) {
    t.Field("mass", &PhysicsBody::mass);
    t.Field("drag", &PhysicsBody::drag);
    t.Field("angularDrag", &PhysicsBody::angularDrag);
    t.Field("affectedByGravity", &PhysicsBody::affectedByGravity);
    t.Field("kinematic", &PhysicsBody::kinematic);
    t.Field("constraints", &PhysicsBody::constraints);
    t.Field("interpolation", &PhysicsBody::interpolation);
    // Written to the private member directly and not through SetVelocity, so loading a scene does
    // not request a wake. The local starts at zero, not at the body's previous velocity.
    t.FieldWith("velocity", [](PhysicsBody& b, const Json& j, ReadContext& ctx) {
        Vector3 v(0.0f);
        ReadField(v, j, ctx);
        b.velocity_ = v;
    });
    t.FieldWith("angularVelocity", [](PhysicsBody& b, const Json& j, ReadContext& ctx) {
        Vector3 v(0.0f);
        ReadField(v, j, ctx);
        b.angularVelocity_ = v;
    });
    t.Method("WakeUp", &PhysicsBody::WakeUp);
    t.Method("Sleep", &PhysicsBody::Sleep);
}

}  // namespace platform

using platform::ForceMode;
using platform::PhysicsBody;
using platform::PhysicsBodyInterpolation;
// The macros stand at global scope; the using lines above let them take the unqualified type
// names.
TAVREL_REGISTER_ENUM(ForceMode, {{"Force", ForceMode::Force},
                                 {"Acceleration", ForceMode::Acceleration},
                                 {"Impulse", ForceMode::Impulse},
                                 {"VelocityChange", ForceMode::VelocityChange}})
TAVREL_REGISTER_ENUM(PhysicsBodyInterpolation, {{"None", PhysicsBodyInterpolation::None},
                                              {"Interpolate", PhysicsBodyInterpolation::Interpolate},
                                              {"Extrapolate", PhysicsBodyInterpolation::Extrapolate}})
TAVREL_REGISTER_COMPONENT(PhysicsBody)
