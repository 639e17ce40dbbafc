/*
 * Runs a fixed chain each frame: choose a goal, ease the agent's speed, hand the agent's desired
 * velocity to AIGroundMechanics, then pass the arrival flag to CombatMechanics. Start caches the
 * sibling components, and Update tests each reference before using it, so a guard lacking one
 * skips just that part. AIWaypoints writes into target from inside Update, so the goal is read
 * again after the patrol step. FixedUpdate then puts the agent back on the body.
 */
#include "game/guards/AIController.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "game/guards/AIGroundMechanics.h"
#include "game/guards/AIWaypoints.h"
#include "game/guards/CharacterHealth.h"
#include "game/guards/CombatMechanics.h"
#include "game/guards/FieldOfView.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace game {

namespace {
const int kGroundedState = platform::Animator::NameHash("Grounded");

// Null until the GameManager exists and holds a player, so callers must test the result;
// FindPlayer polls it for that reason.
platform::Transform* PlayerTransform() {
    auto root = GameManager::Instance();
    if (!root) return nullptr;
    platform::Animator* player = root->Player.Get();
    return player ? &player->GetTransform() : nullptr;
}
}  // namespace

void AIController::Start() {
    platform::SceneObject& go = GetSceneObject();
    platform::NavigationAgent* a = go.GetInChildren<platform::NavigationAgent>(true);
    agent = platform::Ref<platform::NavigationAgent>(a);
    if (a) {
        a->GetSceneObject().SetActive(true);
        a->SetEnabled(true);
        if (a->GetTransform().GetParent() != &GetTransform()) a->GetTransform().SetParent(&GetTransform());
        // The body moves by root motion and turns itself; the agent only follows.
        a->turnsObject = false;
        a->movesObject = true;
    } else {
        platform::Log::Warning("AIController on \"" + go.GetName() +
                               "\" has no NavigationAgent among its children: the guard stands");
    }
    animator = platform::Ref<platform::Animator>(go.GetComponent<platform::Animator>());
    character = platform::Ref<AIGroundMechanics>(go.GetComponent<AIGroundMechanics>());
    view = platform::Ref<FieldOfView>(go.GetComponent<FieldOfView>());
    waypoints = platform::Ref<AIWaypoints>(go.GetComponent<AIWaypoints>());
    characterHealth = platform::Ref<CharacterHealth>(go.GetComponent<CharacterHealth>());
    combatMechanics = platform::Ref<CombatMechanics>(go.GetComponent<CombatMechanics>());
    // Update attacks only when target is this same transform, so with Player null no attack
    // starts.
    Player = platform::Ref<platform::Transform>(PlayerTransform());
    if (FollowPlayer && a) StartRoutine(FindPlayer());
}

// Keeps the agent disabled until a player exists, testing once per frame; Update's attack branch
// needs an enabled agent, so it stays shut meanwhile. If the player is already there, the loop
// does not wait at all.
platform::Routine AIController::FindPlayer() {
    if (platform::NavigationAgent* a = agent.Get()) a->SetEnabled(false);
    while (!PlayerTransform()) co_await platform::NextFrame();
    Player = platform::Ref<platform::Transform>(PlayerTransform());
    target = Player;
    if (platform::NavigationAgent* a = agent.Get()) a->SetEnabled(true);
}

void AIController::Update() {
    platform::NavigationAgent* a = agent.Get();
    if (!a) return;
    platform::Animator* anim = animator.Get();
    bool locomotion = false;
    if (anim) {
        const platform::AnimationStateInfo state = anim->CurrentStateInfo(0);
        locomotion = state.valid && state.nameHash == kGroundedState;
    }
    // The agent may advance only while layer 0 plays "Grounded", so an attack or any other state
    // holds it. Without an Animator, locomotion stays false and the agent remains stopped.
    a->stopped = Stop || !locomotion;
    platform::Transform* goal = target.Get();
    // This uses the target as it stood before detection and patrol run below, so a goal chosen in
    // this frame reaches the agent in the next one.
    if (goal) a->SetTarget(goal->GetPosition());
    a->stoppingDistance = StoppingDistance;

    // Detection wins over the route. With neither, target and MovementSpeed keep their last
    // values. Without a FieldOfView there is no patrol and the agent's speed is not written here.
    if (FieldOfView* fov = view.Get()) {
        if (fov->Detect && fov->DetectedTarget.Get()) {
            if (target.Get() != fov->DetectedTarget.Get()) target = fov->DetectedTarget;
            MovementSpeed = kChaseSpeed;
        } else if (UseWayPoints && waypoints.Get()) {
            waypoints->Patrolling();
            MovementSpeed = kPatrolSpeed;
        }
        goal = target.Get();
        // The slow zone reaches one unit past the stopping distance: with the default 2.0 it
        // starts below 3.0. There kNearSpeed replaces either pace, so a chase drops from 1.0 to
        // 0.5 while a patrol rises from 0.45 to 0.5.
        const bool near =
            goal && glm::distance(GetTransform().GetPosition(), goal->GetPosition()) < StoppingDistance + 1.0f;
        const float wanted = near ? kNearSpeed : MovementSpeed;
        // The largest step is the frame time, so speed changes by at most 1 per second; going from
        // 0 to the patrol pace takes 0.45 s.
        speed = platform::MoveTowards(speed, wanted, platform::Time::DeltaTime());
        a->speed = speed;
    }

    // Before the agent has planned toward its target it reads 0 remaining;
    // that is not an arrival (it would start an attack from across the room).
    arrived_ = a->HasTarget() && !a->IsPathPending() && a->RemainingDistance() <= a->stoppingDistance;
    if (AIGroundMechanics* ground = character.Get()) {
        ground->Move(arrived_ ? platform::Vector3(0.0f) : a->DesiredVelocity(), false, false);
    }

    CharacterHealth* health = characterHealth.Get();
    CombatMechanics* combat = combatMechanics.Get();
    const bool alive = !health || !health->IsDead;
    // A guard without CharacterHealth counts as alive. Waypoints and other targets fail the
    // comparison with Player, so arriving at them starts no attack.
    if (combat && alive && a->IsEnabled() && target.Get() && target.Get() == Player.Get()) {
        // Acts on last frame's flag, so an attack starts the frame after arriving.
        combat->Attack();
        combat->AttackInput = arrived_;
    }
}

void AIController::FixedUpdate() {
    platform::NavigationAgent* a = agent.Get();
    if (!a) return;
    const platform::Vector3 body = GetTransform().GetPosition();
    platform::Transform& agentTransform = a->GetTransform();
    // A gap above 0.5 goes through Warp, while a smaller one is closed by moving the agent's
    // transform straight onto the body.
    if (glm::distance(agentTransform.GetPosition(), body) > kWarpDistance) a->Warp(body);
    else agentTransform.SetPosition(body);
}

void AIController::Describe(platform::TypeBuilder<AIController>& t) {
    t.Field("target", &AIController::target);
    t.Field("FollowPlayer", &AIController::FollowPlayer);
    t.Field("StoppingDistance", &AIController::StoppingDistance);
    t.Field("MovementSpeed", &AIController::MovementSpeed);
    t.Field("UseWayPoints", &AIController::UseWayPoints);
    t.Field("Stop", &AIController::Stop);
    t.Method("StopAgent", &AIController::StopAgent);
    t.Method("SetTarget", &AIController::SetTarget);
}

}  // namespace game

using game::AIController;
TAVREL_REGISTER_COMPONENT(AIController)
