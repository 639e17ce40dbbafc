#pragma once
// A guard's brain. Each frame it steers the navigation agent (a child
// object) toward `target`: the current waypoint while patrolling, the
// detected transform once the vision cone has seen someone, or anything set
// from outside. The agent only proposes a velocity; AIGroundMechanics turns
// it into animation parameters and the body moves by root motion, with the
// agent kept under the body each physics step. Standing at the player it
// attacks.
//
// A guard without an agent says so once and stands (no locomotion request,
// no attack).
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationAgent.h"

namespace game {

class AIGroundMechanics;
class AIWaypoints;
class CharacterHealth;
class CombatMechanics;
class FieldOfView;

class AIController : public platform::Component {
public:
    static constexpr float kChaseSpeed = 1.0f;
    static constexpr float kPatrolSpeed = 0.45f;
    static constexpr float kNearSpeed = 0.5f;
    static constexpr float kWarpDistance = 0.5f;

    platform::Ref<platform::Transform> target;
    bool FollowPlayer = false;
    float StoppingDistance = 2.0f;
    float MovementSpeed = 1.0f;
    bool UseWayPoints = false;
    bool Stop = false;
    float speed = 0.0f;
    platform::Ref<platform::Transform> Player;

    platform::Ref<platform::NavigationAgent> agent;
    platform::Ref<AIGroundMechanics> character;
    platform::Ref<FieldOfView> view;
    platform::Ref<AIWaypoints> waypoints;
    platform::Ref<CharacterHealth> characterHealth;
    platform::Ref<CombatMechanics> combatMechanics;
    platform::Ref<platform::Animator> animator;

    void StopAgent() { Stop = true; }
    void SetTarget(platform::Transform* t) { target = platform::Ref<platform::Transform>(t); }
    // True when the agent's remaining distance is within its stopping distance (last frame).
    bool Arrived() const { return arrived_; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Describe(platform::TypeBuilder<AIController>& t);

private:
    platform::Routine FindPlayer();
    bool arrived_ = false;
};

}  // namespace game
