/*
 * Records what callers ask of a body and leaves the simulation alone: velocities, summed forces,
 * move targets, teleports and sleep or wake requests are only stored in fields here. OnEnable
 * registers the body with the current engine's PhysicsWorld; OnDisable and the destructor
 * unregister it while world_ is set. The pose getters answer from a pending teleport first, then
 * from the world, then from the transform. The rest maps JSON to the fields, with a reader of its
 * own for constraints, which may be bits, one name or a list of names.
 */
#include "platform/physics/Rigidbody.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// Names accepted in data, matched exactly and with case. The combined values stand beside the
// single axes, so one string can freeze several at once; a constraint without a row here cannot be
// read by name.
constexpr std::pair<const char*, RigidbodyConstraints> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Writes `out` only on a match. On a wrong type or an unknown name it reports the error and leaves
// `out` alone, which lets callers keep their old value.
bool ConstraintByName(const Json& j, RigidbodyConstraints& out, ReadContext& ctx) {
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
    ctx.Error("unknown constraint '" + name + "'");
    return false;
}
}  // namespace

// `out` changes only when the whole value is good, so a bad entry leaves the constraints as they
// were.
void FieldTraits<RigidbodyConstraints, void>::Read(RigidbodyConstraints& out, const Json& j, ReadContext& ctx) {
    constexpr auto kAll = static_cast<std::int64_t>(RigidbodyConstraints::FreezeAll);
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        // FreezeAll serves as the mask of known bits: a number with a bit outside it is refused
        // whole, not trimmed to the known bits.
        if (v < 0 || (v & ~kAll) != 0) {
            ctx.Error("constraint bits must be a combination of " + std::to_string(kAll));
            return;
        }
        out = static_cast<RigidbodyConstraints>(v);
    } else if (j.is_string()) {
        ConstraintByName(j, out, ctx);
    } else if (j.is_array()) {
        RigidbodyConstraints all = RigidbodyConstraints::None;
        bool ok = true;
        // The loop goes on after a bad name, so one read reports each bad element under its own
        // index. Good names are OR-ed: ["FreezePositionX", "FreezeRotationY"] gives both bits, and
        // an empty list gives None.
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, IndexSegment(i));
            RigidbodyConstraints one = RigidbodyConstraints::None;
            if (ConstraintByName(j[i], one, ctx)) all |= one;
            else ok = false;
        }
        if (ok) out = all;
    } else {
        ReportType(ctx, "constraint bits or names", j);
    }
}

// Covers a body destroyed while still registered; otherwise the world would keep a pointer to a
// dead object.
Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(Engine::Current()).Register(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

// Takes effect in the field at once and also asks for a wake, so that a sleeping body does not
// ignore the new velocity.
void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    wakeRequested_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity;
    wakeRequested_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
    wakeRequested_ = true;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
    wakeRequested_ = true;
}

// Only the latest target is kept. GetPosition does not report it, unlike a position given to
// SetPosition.
void Rigidbody::MovePosition(const Vector3& position) { movePosition_ = position; }
void Rigidbody::MoveRotation(const Quaternion& rotation) { moveRotation_ = glm::normalize(rotation); }

// A pending teleport wins, so code that calls SetPosition and then GetPosition reads back its own
// value even though the world's body has not been moved yet.
Vector3 Rigidbody::GetPosition() const {
    if (teleportPosition_) return *teleportPosition_;
    if (world_) return world_->BodyPosition(*this);
    return GetTransform().GetPosition();
}

void Rigidbody::SetPosition(const Vector3& position) { teleportPosition_ = position; }

Quaternion Rigidbody::GetRotation() const {
    if (teleportRotation_) return *teleportRotation_;
    if (world_) return world_->BodyRotation(*this);
    return GetTransform().GetRotation();
}

// Normalized because only a unit quaternion is a pure rotation; GetRotation returns this
// normalized value, not the caller's.
void Rigidbody::SetRotation(const Quaternion& rotation) { teleportRotation_ = glm::normalize(rotation); }

// Sleep and WakeUp each clear the other's request, so of two calls in a row the last one counts.
void Rigidbody::Sleep() {
    sleepRequested_ = true;
    wakeRequested_ = false;
}

void Rigidbody::WakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
}

// A sleep request counts as sleeping before the world has acted on it. Without a request and
// without a world the answer is false.
bool Rigidbody::IsSleeping() const {
    if (sleepRequested_) return true;
    return world_ && world_->BodySleeping(*this);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("interpolation", &Rigidbody::interpolation);
    // Writes the field directly, so unlike SetVelocity, loading data requests no wake. Reading
    // starts from zero: what ReadField leaves unset becomes 0, not the former velocity.
    t.FieldWith("velocity", [](Rigidbody& b, const Json& j, ReadContext& ctx) {
        Vector3 v(0.0f);
        ReadField(v, j, ctx);
        b.velocity_ = v;
    });
    t.FieldWith("angularVelocity", [](Rigidbody& b, const Json& j, ReadContext& ctx) {
        Vector3 v(0.0f);
        ReadField(v, j, ctx);
        b.angularVelocity_ = v;
    });
    t.Method("WakeUp", &Rigidbody::WakeUp);
    t.Method("Sleep", &Rigidbody::Sleep);
}

}  // namespace platform

using platform::ForceMode;
using platform::Rigidbody;
using platform::RigidbodyInterpolation;
// These strings are the spellings used for the enum values in data; renaming one breaks data that
// uses it.
TAVREL_REGISTER_ENUM(ForceMode, {{"Force", ForceMode::Force},
                                 {"Acceleration", ForceMode::Acceleration},
                                 {"Impulse", ForceMode::Impulse},
                                 {"VelocityChange", ForceMode::VelocityChange}})
TAVREL_REGISTER_ENUM(RigidbodyInterpolation, {{"None", RigidbodyInterpolation::None},
                                              {"Interpolate", RigidbodyInterpolation::Interpolate},
                                              {"Extrapolate", RigidbodyInterpolation::Extrapolate}})
TAVREL_REGISTER_COMPONENT(Rigidbody)
