#pragma once
// Root-motion locomotion of a humanoid on a physics body.
//
// Each frame the input component hands one movement request to Move(): the
// request becomes animation parameters ("Forward", "Turn", ...), the body is
// kept on the ground by two downward rays (one ahead of the feet, one
// behind), turned about the vertical axis, blocked at obstacles ahead, and
// rolls or jumps on request. The animation's root-motion displacement becomes
// the body's horizontal velocity in OnRootMotion while grounded; in the air
// the body is left to physics, with extra gravity and a forward push.
//
// Needs an Animator and a PhysicsBody on the same object (fetched in Start);
// a GrounderIK among the children is optional. Units: metres, seconds;
// turn amounts in radians, turn speeds in degrees per second per radian.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ik/GrounderIK.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

class GroundMechanics : public platform::Component {
public:
    // Result of this frame's forward probe: true = nothing ahead.
    bool CanMoveForward = false;
    float m_MovingTurnSpeed = 360.0f;      // turn factor at forward amount 1
    float m_StationaryTurnSpeed = 180.0f;  // turn factor standing still
    float m_JumpPower = 12.0f;             // vertical velocity at take-off, m/s
    float m_JumpPowerForward = 5.0f;       // airborne forward acceleration × forward amount, m/s²
    float m_GravityMultiplier = 2.0f;      // airborne: gravity × (multiplier − 1) added as a force
    float m_MoveSpeedMultiplier = 1.0f;    // scale of the root-motion speed
    float m_GroundCheckDistance = 0.2f;    // ground rays start this high above the feet, m
    float m_GroundCheckDistanceOffset = 0.1f;  // and reach this far below them, m
    float MinDistance = 0.2f;  // horizontal offset of the ground rays at forward amount 0, m
    float MaxDistance = 0.5f;  // ... at forward amount 1, m
    platform::LayerMask GroundMask;   // layers that count as ground
    platform::LayerMask ForwardMask;  // layers that block forward movement
    float ForwarCastHeight = 0.0f;    // forward probe height above the feet, m
    float ForwarCastDistance = 0.0f;  // forward probe length, m

    // --- run-time state (read by tests and other characters' code)
    bool m_IsGrounded = false;
    bool FreezeRotation = false;  // copied from the animator each frame
    bool Dash = false;            // copied from the animator each frame
    bool crouch = false;
    float m_TurnAmount = 0.0f;     // radians, −π..π
    float m_ForwardAmount = 0.0f;  // 0 when blocked
    float m_OrigGroundCheckDistance = 0.0f;
    float m_OrigGroundCheckOffsetDistance = 0.0f;
    platform::Vector3 m_GroundNormal{0.0f};  // zero until the front ray first hits
    platform::Vector3 ForwardPosition{0.0f};
    platform::Vector3 BackwardPositon{0.0f};
    platform::Ref<platform::GrounderIK> m_Grounder;

    // `move`: world-space request (clamped to length 1). Called once per frame.
    void Move(platform::Vector3 move, bool jump, bool roll, bool m_crouch);

    void Start() override;
    void OnRootMotion() override;

    static void Describe(platform::TypeBuilder<GroundMechanics>& t);

private:
    void CheckGroundStatus();
    void HandleGroundedMovement(bool jump, bool roll);
    void HandleAirborneMovement();
    void ApplyExtraTurnRotation();
    void UpdateAnimator();

    platform::Ref<platform::PhysicsBody> m_PhysicsBody;
    platform::Ref<platform::Animator> m_Animator;
};

}  // namespace game
