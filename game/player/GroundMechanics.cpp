/*
 * Turns one movement request per frame into animator parameters, a turn, and forces or velocity on
 * the physics body. Move runs the steps in a fixed order: ground check, grounded or airborne
 * handling, forward probe, turn, then animator update. m_IsGrounded links them: the ground check
 * sets it, a jump clears it midway, and the later steps and OnRootMotion follow it. Some inputs
 * come from the previous call, namely m_ForwardAmount for the ray spacing and the animator's
 * FreezeRotation and Dash flags.
 */
#include "game/player/GroundMechanics.h"
#include "platform/core/Reflection.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::Vector3;

namespace {
// Parameter and state ids, hashed once so the per-frame code does no text work.
const int kForward = platform::Animator::NameHash("Forward");
const int kTurn = platform::Animator::NameHash("Turn");
const int kOnGround = platform::Animator::NameHash("OnGround");
const int kCanMove = platform::Animator::NameHash("CanMove");
const int kCrouch = platform::Animator::NameHash("Crouch");
const int kJumpHeight = platform::Animator::NameHash("JumpHeight");
const int kJumpForward = platform::Animator::NameHash("JumpForward");
const int kFreezeRotation = platform::Animator::NameHash("FreezeRotation");
const int kDash = platform::Animator::NameHash("Dash");
const int kGroundedState = platform::Animator::NameHash("Grounded");
const int kRollState = platform::Animator::NameHash("Roll");

constexpr float kDampTime = 0.1f;         // seconds, for every damped parameter
constexpr float kCrossFadeSeconds = 0.1f;  // fixed-time cross-fade into the roll
constexpr float kHeightEaseRate = 15.0f;  // per second, toward the ground points' mean height
constexpr float kRisingRayLength = 0.01f;  // both ground-check values while rising after a jump
constexpr float kZeroVelocity = 1e-5f;

// Height is frozen for physics on the ground because CheckGroundStatus sets it through the
// transform.
constexpr platform::PhysicsBodyConstraints kGroundedConstraints =
    platform::PhysicsBodyConstraints::FreezeRotation | platform::PhysicsBodyConstraints::FreezePositionY;
}  // namespace

void GroundMechanics::Start() {
    platform::SceneObject& go = GetSceneObject();
    m_Animator = platform::Ref<platform::Animator>(go.GetComponent<platform::Animator>());
    m_PhysicsBody = platform::Ref<platform::PhysicsBody>(go.GetComponent<platform::PhysicsBody>());
    m_Grounder = platform::Ref<platform::GrounderIK>(go.GetInChildren<platform::GrounderIK>());
    m_PhysicsBody->affectedByGravity = true;
    m_PhysicsBody->constraints = platform::PhysicsBodyConstraints::FreezeRotation;
    // A jump overwrites both live distances, so the scene's values are kept for
    // HandleAirborneMovement to restore on the way down.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
}

void GroundMechanics::Move(Vector3 move, bool jump, bool roll, bool m_crouch) {
    // Only longer requests are shortened, so a half-length walk request stays at half.
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    platform::Transform& tr = GetTransform();
    Vector3 local = tr.InverseTransformDirection(move);

    CheckGroundStatus();
    if (m_GroundNormal != Vector3(0.0f)) local = platform::ProjectOnPlane(local, m_GroundNormal);

    // A jump started in the grounded branch clears m_IsGrounded, so the code below must read the
    // flag again.
    if (m_IsGrounded) HandleGroundedMovement(jump, roll);
    else HandleAirborneMovement();

    const Vector3 probeOrigin = tr.GetPosition() + Vector3(0.0f, ForwarCastHeight, 0.0f);
    CanMoveForward = !platform::Physics::Raycast(probeOrigin, tr.Forward(), ForwarCastDistance, ForwardMask);
    // An obstacle stops only the forward amount. The turn below still uses the request, so the
    // character can turn away from a wall.
    m_ForwardAmount = CanMoveForward ? local.z : 0.0f;
    crouch = m_crouch;
    // Zero is straight ahead and a request directly to the right gives π/2.
    m_TurnAmount = std::atan2(local.x, local.z);

    ApplyExtraTurnRotation();
    UpdateAnimator();

    // Also on the take-off frame: the jump carries the character forward.
    if (!m_IsGrounded) {
        m_PhysicsBody->AddForce(tr.Forward() * (m_JumpPowerForward * m_ForwardAmount),
                              platform::ForceMode::Acceleration);
    }
}

void GroundMechanics::CheckGroundStatus() {
    platform::Transform& tr = GetTransform();
    const Vector3 p = tr.GetPosition();
    const Vector3 forward = tr.Forward();
    const float t = platform::Clamp01(m_ForwardAmount);
    // At forward amount 0.5 and the default distances the rays stand 0.2 + 0.3 × 0.5 = 0.35 m
    // ahead of and behind the feet. The clamp keeps a negative amount from bringing them closer
    // than MinDistance.
    const float d = MinDistance + (MaxDistance - MinDistance) * t;
    const float h = m_GroundCheckDistance;
    const float length = h + m_GroundCheckDistanceOffset;
    const Vector3 down(0.0f, -1.0f, 0.0f);
    const Vector3 up(0.0f, h, 0.0f);

    ForwardPosition = p;
    BackwardPositon = p;
    platform::RayHit hit;
    const bool front = platform::Physics::Raycast(p + up + forward * d, down, hit, length, GroundMask,
                                                  platform::TriggerQuery::Ignore);
    // Only this ray updates m_GroundNormal. When it misses, the last normal stays in use, in the
    // air as well.
    if (front) {
        ForwardPosition = hit.point;
        m_GroundNormal = hit.normal;
    }
    const bool back = platform::Physics::Raycast(p + up - forward * d, down, hit, length, GroundMask,
                                                 platform::TriggerQuery::Ignore);
    if (back) BackwardPositon = hit.point;

    const bool grounded = front || back;
    const float dt = platform::Time::DeltaTime();
    if (grounded) {
        // A ray that missed left its point at the feet, so it pulls toward the current height.
        const float mean = (ForwardPosition.y + BackwardPositon.y) * 0.5f;
        // At 60 frames per second the factor is 15 / 60 = 0.25, so a gap of 0.08 m closes by 0.02
        // m. The clamp makes frames longer than 1/15 s land on the mean height instead of
        // overshooting it.
        const float step = (mean - p.y) * platform::Clamp01(kHeightEaseRate * dt);
        if (step != 0.0f) tr.SetPosition(Vector3(p.x, p.y + step, p.z));
    }
    m_IsGrounded = grounded;
    m_Animator->applyRootMotion = grounded;

    if (platform::GrounderIK* g = m_Grounder.Get()) {
        // The weight moves by 2 per second, so the change between 1 and 0.5 takes a quarter of a
        // second.
        g->weight = platform::MoveTowards(g->weight, grounded ? 1.0f : 0.5f, 2.0f * dt);
    }

    platform::PhysicsBody& rb = *m_PhysicsBody;
    if (grounded) rb.constraints = kGroundedConstraints;
    else rb.constraints &= ~platform::PhysicsBodyConstraints::FreezePositionY;
}

void GroundMechanics::HandleGroundedMovement(bool jump, bool roll) {
    platform::Animator& animator = *m_Animator;
    // Dash holds the animator's value from the previous UpdateAnimator call; while it is set,
    // neither a roll nor a jump starts.
    if (roll && !Dash) animator.CrossFadeInFixedTime(kRollState, kCrossFadeSeconds, -1);
    // A roll pressed in the same frame wins over the jump.
    if (!jump || roll || Dash || !m_IsGrounded) return;
    const platform::AnimationStateInfo state = animator.CurrentStateInfo(0);
    // A jump starts only from the "Grounded" state on layer 0. A press during another state is
    // dropped, not kept for later.
    if (!state.valid || state.nameHash != kGroundedState) return;

    // With both values at 0 the next ground check has rays of no length, which keeps it from
    // finding the take-off ground before HandleAirborneMovement has run.
    m_GroundCheckDistance = 0.0f;
    m_GroundCheckDistanceOffset = 0.0f;
    platform::PhysicsBody& rb = *m_PhysicsBody;
    // The vertical freeze from this frame's ground check must go, or the body could not rise.
    // Horizontal velocity is carried into the jump.
    rb.constraints &= ~platform::PhysicsBodyConstraints::FreezePositionY;
    const Vector3 v = rb.GetVelocity();
    rb.SetVelocity(Vector3(v.x, m_JumpPower, v.z));
    // Clearing the flag here makes the rest of this frame airborne: no extra turn, the forward
    // push applies, and OnRootMotion does not overwrite the jump velocity with a vertical 0.
    m_IsGrounded = false;
    animator.applyRootMotion = false;
}

void GroundMechanics::HandleAirborneMovement() {
    platform::PhysicsBody& rb = *m_PhysicsBody;
    rb.AddForce(platform::Physics::GetGravity() * (m_GravityMultiplier - 1.0f), platform::ForceMode::Force);
    // The full ray lengths return only once the body falls, so landing can be detected. A vertical
    // velocity of exactly 0 still counts as rising.
    if (rb.GetVelocity().y < 0.0f) {
        m_GroundCheckDistance = m_OrigGroundCheckDistance;
        m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
    } else {
        // Short rays while rising, so the take-off ground is not found again.
        m_GroundCheckDistance = kRisingRayLength;
        m_GroundCheckDistanceOffset = kRisingRayLength;
    }
}

void GroundMechanics::ApplyExtraTurnRotation() {
    if (!m_IsGrounded || FreezeRotation) return;
    const float turnSpeed =
        m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * platform::Clamp01(m_ForwardAmount);
    // At forward amount 0.5 the default turn speed is 270, so a request at π/2 turns about 7° in a
    // 1/60 s frame. The step shrinks as the heading nears the request.
    const float degrees = m_TurnAmount * turnSpeed * platform::Time::DeltaTime();
    if (degrees != 0.0f) GetTransform().Rotate(Vector3(0.0f, degrees, 0.0f));
}

void GroundMechanics::UpdateAnimator() {
    platform::Animator& a = *m_Animator;
    const float dt = platform::Time::DeltaTime();
    a.SetFloat(kForward, m_ForwardAmount, kDampTime, dt);
    a.SetFloat(kTurn, m_TurnAmount, kDampTime, dt);
    a.SetBool(kOnGround, m_IsGrounded);
    a.SetBool(kCanMove, CanMoveForward);
    a.SetBool(kCrouch, crouch);
    // These two flags are read after this frame's turn and roll checks, so a change in the
    // animator takes effect in the next Move.
    FreezeRotation = a.GetBool(kFreezeRotation);
    Dash = a.GetBool(kDash);

    float jumpHeight = 0.0f;
    float jumpForward = 0.0f;
    if (!m_IsGrounded) {
        const Vector3 v = m_PhysicsBody->GetVelocity();
        const float speed = glm::length(v);
        // The guard avoids dividing by zero when the body hangs still. A velocity of (0, 3, 4) has
        // speed 5 and gives a height value of 0.6, and a forward value of 0.8 if the character
        // faces +Z.
        if (speed > kZeroVelocity) {
            const Vector3 unit = v / speed;
            jumpHeight = unit.y;
            jumpForward = GetTransform().InverseTransformDirection(unit).z;
        }
    }
    // Also written on the ground, where both targets are 0, so the values ease out after landing
    // instead of keeping their last airborne value.
    a.SetFloat(kJumpHeight, jumpHeight, kDampTime, dt);
    a.SetFloat(kJumpForward, jumpForward, kDampTime, dt);
}

void GroundMechanics::OnRootMotion() {
    // Airborne, the body keeps what physics gives it.
    const float dt = platform::Time::DeltaTime();
    // A frame time of zero, as when time is stopped, would divide by zero below.
    if (!m_IsGrounded || !(dt > 0.0f)) return;
    const Vector3 delta = m_Animator->deltaPosition;
    // Displacement over frame time gives speed: 0.05 m in 0.02 s is 2.5 m/s. The clip's vertical
    // motion is dropped.
    m_PhysicsBody->SetVelocity(Vector3(delta.x, 0.0f, delta.z) * m_MoveSpeedMultiplier / dt);
}

void GroundMechanics::Describe(platform::TypeBuilder<GroundMechanics>& t) {
    t.Field("CanMoveForward", &GroundMechanics::CanMoveForward);
    t.Field("m_MovingTurnSpeed", &GroundMechanics::m_MovingTurnSpeed);
    t.Field("m_StationaryTurnSpeed", &GroundMechanics::m_StationaryTurnSpeed);
    t.Field("m_JumpPower", &GroundMechanics::m_JumpPower);
    t.Field("m_JumpPowerForward", &GroundMechanics::m_JumpPowerForward);
    t.Field("m_GravityMultiplier", &GroundMechanics::m_GravityMultiplier);
    t.Field("m_MoveSpeedMultiplier", &GroundMechanics::m_MoveSpeedMultiplier);
    t.Field("m_GroundCheckDistance", &GroundMechanics::m_GroundCheckDistance);
    t.Field("m_GroundCheckDistanceOffset", &GroundMechanics::m_GroundCheckDistanceOffset);
    t.Field("MinDistance", &GroundMechanics::MinDistance);
    t.Field("MaxDistance", &GroundMechanics::MaxDistance);
    t.Field("GroundMask", &GroundMechanics::GroundMask);
    t.Field("ForwardMask", &GroundMechanics::ForwardMask);
    t.Field("ForwarCastHeight", &GroundMechanics::ForwarCastHeight);
    t.Field("ForwarCastDistance", &GroundMechanics::ForwarCastDistance);
}

}  // namespace game

using game::GroundMechanics;
TAVREL_REGISTER_COMPONENT(GroundMechanics)
