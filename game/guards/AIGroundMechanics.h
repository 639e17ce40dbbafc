#pragma once
// A guard's root-motion locomotion: the player's model (GroundMechanics)
// without roll, dash, crouch or frozen turning, driven by the navigation
// agent's desired velocity instead of a stick. Differences from the player:
// an interaction request makes the body kinematic (and skips the next ground
// check), ground rays use the default trigger treatment while the forward
// probe ignores triggers, and the foot-placement IK is kept on only while the
// guard stands grounded outside "Idle".
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/ProjectSettings.h"
#include "platform/ik/GrounderIK.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

class AIGroundMechanics : public platform::Component {
public:
    bool CanMoveForward = false;
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    float m_JumpPower = 12.0f;
    float m_JumpPowerForward = 5.0f;
    float m_GravityMultiplier = 2.0f;
    float m_MoveSpeedMultiplier = 1.0f;
    float m_GroundCheckDistance = 0.2f;
    float m_GroundCheckDistanceOffset = 0.1f;
    float MinDistance = 0.2f;
    float MaxDistance = 0.5f;
    platform::LayerMask GroundMask;
    platform::LayerMask ForwardMask;
    float ForwarCastHeight = 0.0f;
    float ForwarCastDistance = 0.0f;

    // --- run-time state
    bool m_IsGrounded = false;
    bool m_interaction = false;  // interaction flag of the previous request
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    float m_OrigGroundCheckDistance = 0.0f;
    float m_OrigGroundCheckOffsetDistance = 0.0f;
    platform::Vector3 m_GroundNormal{0.0f};
    platform::Vector3 ForwardPosition{0.0f};
    platform::Vector3 BackwardPositon{0.0f};
    platform::Ref<platform::GrounderIK> m_Grounder;

    // `move`: world-space request (clamped to length 1). Called once per frame.
    void Move(platform::Vector3 move, bool jump, bool interaction);

    void Start() override;
    void OnRootMotion() override;

    static void Describe(platform::TypeBuilder<AIGroundMechanics>& t);

private:
    void CheckGroundStatus();
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement();
    void ApplyExtraTurnRotation();
    void UpdateAnimator();
    bool BaseStateIs(int hash) const;

    platform::Ref<platform::PhysicsBody> m_PhysicsBody;
    platform::Ref<platform::Animator> m_Animator;
    bool ready_ = false;
};

}  // namespace game
