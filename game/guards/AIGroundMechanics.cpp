/*
 * Turns a requested velocity into animator parameters, and the animation's root motion back into
 * body velocity. Move runs in a strict order: ground check, grounded or airborne handling, forward
 * probe, turning, then the animator, each step reading what the earlier ones stored. OnRootMotion
 * closes the loop by writing the velocity while grounded; in the air physics carries the body. The
 * ground probe lengths are shared state: a jump cuts them to zero, and falling restores them from
 * the copies made in Start.
 */
#include "game/guards/AIGroundMechanics.h"
#include "platform/core/Reflection.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::Vector3;

namespace {
const int kForward = platform::Animator::NameHash("Forward");
const int kTurn = platform::Animator::NameHash("Turn");
const int kOnGround = platform::Animator::NameHash("OnGround");
const int kCanMove = platform::Animator::NameHash("CanMove");
const int kJumpHeight = platform::Animator::NameHash("JumpHeight");
const int kJumpForward = platform::Animator::NameHash("JumpForward");
const int kGroundedState = platform::Animator::NameHash("Grounded");
const int kIdleState = platform::Animator::NameHash("Idle");

constexpr float kDampTime = 0.1f;
constexpr float kHeightEaseRate = 15.0f;
constexpr float kRisingRayLength = 0.01f;
constexpr float kZeroVelocity = 1e-5f;
constexpr float kFootIkMaxSpeed = 0.1f;

// Height is frozen on the ground because CheckGroundStatus sets it by moving the transform;
// gravity must not pull against that.
constexpr platform::PhysicsBodyConstraints kGroundedConstraints =
    platform::PhysicsBodyConstraints::FreezeRotation | platform::PhysicsBodyConstraints::FreezePositionY;
}  // namespace

void AIGroundMechanics::Start() {
    platform::SceneObject& go = GetSceneObject();
    m_Animator = platform::Ref<platform::Animator>(go.GetComponent<platform::Animator>());
    m_PhysicsBody = platform::Ref<platform::PhysicsBody>(go.GetComponent<platform::PhysicsBody>());
    m_Grounder = platform::Ref<platform::GrounderIK>(go.GetInChildren<platform::GrounderIK>(true));
    // Copied before the first Move, since jumping and rising overwrite the working lengths and
    // HandleAirborneMovement needs the authored ones back.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
    // Move and OnRootMotion both return early while this is false, which lets the private helpers
    // dereference the animator and body without tests of their own.
    ready_ = m_Animator.Get() && m_PhysicsBody.Get();
    if (!ready_) {
        platform::Log::Warning("AIGroundMechanics on \"" + go.GetName() +
                               "\" needs an Animator and a PhysicsBody: the guard stands");
        return;
    }
    m_PhysicsBody->affectedByGravity = true;
    m_PhysicsBody->constraints = platform::PhysicsBodyConstraints::FreezeRotation;
    if (!m_Grounder.Get())
        platform::Log::Warning("AIGroundMechanics on \"" + go.GetName() + "\" has no foot placement (GrounderIK) child");
}

// An invalid state matches no hash, so a negated test, as in Move's foot placement, comes out true
// for it.
bool AIGroundMechanics::BaseStateIs(int hash) const {
    const platform::AnimationStateInfo state = m_Animator->CurrentStateInfo(0);
    return state.valid && state.nameHash == hash;
}

void AIGroundMechanics::Move(Vector3 move, bool jump, bool interaction) {
    if (!ready_) return;
    platform::PhysicsBody& rb = *m_PhysicsBody;
    // Scripted interactions hold the body where the animation puts it.
    rb.kinematic = interaction;
    rb.affectedByGravity = !interaction;

    // Only requests longer than 1 are shortened. Slower ones keep their length, so a request of
    // 0.45 still yields a slow walk, and a zero vector is never normalised.
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    platform::Transform& tr = GetTransform();
    Vector3 local = tr.InverseTransformDirection(move);

    // Tests the flag of the previous call, as m_interaction is updated just after. The frame that
    // begins an interaction still checks the ground; the first one after it ends does not, and
    // keeps the old m_IsGrounded.
    if (!m_interaction) CheckGroundStatus();
    m_interaction = interaction;
    // A zero normal means the front ray has not hit anything yet, so there is no plane to project
    // on.
    if (m_GroundNormal != Vector3(0.0f)) local = platform::ProjectOnPlane(local, m_GroundNormal);

    if (m_IsGrounded) HandleGroundedMovement(jump);
    else HandleAirborneMovement();

    const Vector3 probeOrigin = tr.GetPosition() + Vector3(0.0f, ForwarCastHeight, 0.0f);
    CanMoveForward = !platform::Physics::Raycast(probeOrigin, tr.Forward(), ForwarCastDistance, ForwardMask,
                                                 platform::TriggerQuery::Ignore);
    // A blocked path cancels forward motion but not turning, so the guard can still turn away from
    // a wall. The angle is in radians: local (0, 0, 1) gives 0, (1, 0, 0) gives about 1.571, and a
    // zero request gives 0.
    m_ForwardAmount = CanMoveForward ? local.z : 0.0f;
    m_TurnAmount = std::atan2(local.x, local.z);

    ApplyExtraTurnRotation();
    UpdateAnimator();

    // Tested again here because HandleGroundedMovement may have cleared the flag, so a jump gets
    // its forward push in the frame it starts.
    if (!m_IsGrounded) {
        rb.AddForce(tr.Forward() * (m_JumpPowerForward * m_ForwardAmount), platform::ForceMode::Acceleration);
    }

    if (platform::GrounderIK* g = m_Grounder.Get()) {
        const bool stands = !BaseStateIs(kIdleState) && m_IsGrounded && glm::length(rb.GetVelocity()) < kFootIkMaxSpeed;
        g->SetEnabled(stands);
    }
}

// Casts one ray ahead of the body and one behind, and either hit counts as ground. The spread uses
// the forward amount of the previous Move: with the defaults, 0.5 gives 0.2 + 0.3 * 0.5 = 0.35.
// Each ray starts 0.2 above the feet and is 0.3 long, so it reaches 0.1 below them.
void AIGroundMechanics::CheckGroundStatus() {
    platform::Transform& tr = GetTransform();
    const Vector3 p = tr.GetPosition();
    const Vector3 forward = tr.Forward();
    const float t = platform::Clamp01(m_ForwardAmount);
    const float d = MinDistance + (MaxDistance - MinDistance) * t;
    const float h = m_GroundCheckDistance;
    const float length = h + m_GroundCheckDistanceOffset;
    const Vector3 down(0.0f, -1.0f, 0.0f);
    const Vector3 up(0.0f, h, 0.0f);

    // A ray that misses leaves its point at the body's own height, so it adds no offset to the
    // mean below.
    ForwardPosition = p;
    BackwardPositon = p;
    platform::RayHit hit;
    const bool front = platform::Physics::Raycast(p + up + forward * d, down, hit, length, GroundMask);
    if (front) {
        ForwardPosition = hit.point;
        m_GroundNormal = hit.normal;
    }
    const bool back = platform::Physics::Raycast(p + up - forward * d, down, hit, length, GroundMask);
    if (back) BackwardPositon = hit.point;

    const bool grounded = front || back;
    const float dt = platform::Time::DeltaTime();
    if (grounded) {
        const float mean = (ForwardPosition.y + BackwardPositon.y) * 0.5f;
        // Covers a share of the height gap per call: at 60 frames per second 15 / 60 = 0.25, so a
        // gap of 0.04 moves 0.01. The clamp stops a long frame from overshooting the ground.
        const float step = (mean - p.y) * platform::Clamp01(kHeightEaseRate * dt);
        if (step != 0.0f) tr.SetPosition(Vector3(p.x, p.y + step, p.z));
    }
    m_IsGrounded = grounded;
    m_Animator->applyRootMotion = grounded;

    if (platform::GrounderIK* g = m_Grounder.Get()) {
        // Foot placement fades at 2 per second, so moving between half weight in the air and full
        // weight on the ground takes 0.25 s.
        g->weight = platform::MoveTowards(g->weight, grounded ? 1.0f : 0.5f, 2.0f * dt);
    }

    platform::PhysicsBody& rb = *m_PhysicsBody;
    if (grounded) rb.constraints = kGroundedConstraints;
    else rb.constraints &= ~platform::PhysicsBodyConstraints::FreezePositionY;
}

void AIGroundMechanics::HandleGroundedMovement(bool jump) {
    if (!jump || !m_IsGrounded || !BaseStateIs(kGroundedState)) return;
    // With both lengths at 0 the next ground check has no reach below the feet, so it cannot at
    // once pull the guard back down.
    m_GroundCheckDistance = 0.0f;
    m_GroundCheckDistanceOffset = 0.0f;
    platform::PhysicsBody& rb = *m_PhysicsBody;
    // The height lock must go before the jump velocity can lift the body. The horizontal velocity
    // is carried over unchanged.
    rb.constraints &= ~platform::PhysicsBodyConstraints::FreezePositionY;
    const Vector3 v = rb.GetVelocity();
    rb.SetVelocity(Vector3(v.x, m_JumpPower, v.z));
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
}

void AIGroundMechanics::HandleAirborneMovement() {
    platform::PhysicsBody& rb = *m_PhysicsBody;
    // Adds to the body's normal gravity, hence the minus 1: a multiplier of 1 adds nothing. As a
    // plain force, its effect depends on the body's mass.
    rb.AddForce(platform::Physics::GetGravity() * (m_GravityMultiplier - 1.0f), platform::ForceMode::Force);
    if (rb.GetVelocity().y < 0.0f) {
        m_GroundCheckDistance = m_OrigGroundCheckDistance;
        m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
    } else {
        // While rising, the rays start 0.01 above the feet and run 0.02, so only ground within
        // 0.01 below counts as a landing.
        m_GroundCheckDistance = kRisingRayLength;
        m_GroundCheckDistanceOffset = kRisingRayLength;
    }
}

void AIGroundMechanics::ApplyExtraTurnRotation() {
    if (!m_IsGrounded) return;
    const float turnSpeed =
        m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * platform::Clamp01(m_ForwardAmount);
    // The radian angle scales a rate in degrees per second, so turning slows as the guard lines
    // up. For a request straight to the right, the forward amount is 0 and the rate 180: 1.571 *
    // 180 / 60 is about 4.7 degrees in a frame at 60 per second.
    const float degrees = m_TurnAmount * turnSpeed * platform::Time::DeltaTime();
    if (degrees != 0.0f) GetTransform().Rotate(Vector3(0.0f, degrees, 0.0f));
}

void AIGroundMechanics::UpdateAnimator() {
    platform::Animator& a = *m_Animator;
    const float dt = platform::Time::DeltaTime();
    a.SetFloat(kForward, m_ForwardAmount, kDampTime, dt);
    a.SetFloat(kTurn, m_TurnAmount, kDampTime, dt);
    a.SetBool(kOnGround, m_IsGrounded);
    a.SetBool(kCanMove, CanMoveForward);

    float jumpHeight = 0.0f;
    float jumpForward = 0.0f;
    if (!m_IsGrounded) {
        const Vector3 v = m_PhysicsBody->GetVelocity();
        const float speed = glm::length(v);
        // Avoids dividing by a near-zero speed. The two jump values are parts of a unit direction
        // between -1 and 1, not speeds: a straight rise gives 1 and 0.
        if (speed > kZeroVelocity) {
            const Vector3 unit = v / speed;
            jumpHeight = unit.y;
            jumpForward = GetTransform().InverseTransformDirection(unit).z;
        }
    }
    a.SetFloat(kJumpHeight, jumpHeight, kDampTime, dt);
    a.SetFloat(kJumpForward, jumpForward, kDampTime, dt);
}

void AIGroundMechanics::OnRootMotion() {
    if (!ready_) return;
    const float dt = platform::Time::DeltaTime();
    // A zero frame time, as when time is paused, would make the division below blow up.
    if (!m_IsGrounded || !(dt > 0.0f)) return;
    const Vector3 delta = m_Animator->deltaPosition;
    // Distance over time gives velocity: a delta of 0.05 in 0.02 s is 2.5 per second. The vertical
    // part is dropped because CheckGroundStatus owns the height.
    m_PhysicsBody->SetVelocity(Vector3(delta.x, 0.0f, delta.z) * m_MoveSpeedMultiplier / dt);
}

void AIGroundMechanics::Describe(platform::TypeBuilder<AIGroundMechanics>& t) {
    t.Field("m_MovingTurnSpeed", &AIGroundMechanics::m_MovingTurnSpeed);
    t.Field("m_StationaryTurnSpeed", &AIGroundMechanics::m_StationaryTurnSpeed);
    t.Field("m_JumpPower", &AIGroundMechanics::m_JumpPower);
    t.Field("m_JumpPowerForward", &AIGroundMechanics::m_JumpPowerForward);
    t.Field("m_GravityMultiplier", &AIGroundMechanics::m_GravityMultiplier);
    t.Field("m_MoveSpeedMultiplier", &AIGroundMechanics::m_MoveSpeedMultiplier);
    t.Field("m_GroundCheckDistance", &AIGroundMechanics::m_GroundCheckDistance);
    t.Field("m_GroundCheckDistanceOffset", &AIGroundMechanics::m_GroundCheckDistanceOffset);
    t.Field("MinDistance", &AIGroundMechanics::MinDistance);
    t.Field("MaxDistance", &AIGroundMechanics::MaxDistance);
    t.Field("GroundMask", &AIGroundMechanics::GroundMask);
    t.Field("ForwardMask", &AIGroundMechanics::ForwardMask);
    t.Field("ForwarCastHeight", &AIGroundMechanics::ForwarCastHeight);
    t.Field("ForwarCastDistance", &AIGroundMechanics::ForwarCastDistance);
}

}  // namespace game

using game::AIGroundMechanics;
TAVREL_REGISTER_COMPONENT(AIGroundMechanics)
