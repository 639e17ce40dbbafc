#pragma once
// Makes a character perform an authored animation action: the trigger names
// the state, the character's HumanoidBehavior plays it and remembers which
// trigger owns it, so the next trigger's action ends this one (events and IK
// only). Bound to scene events and dialogue lines.
//
// With a TeleportPosition the actor is held on that marker (position and
// rotation, every frame through the game root's tick) for the first
// positionSetTimer seconds of scaled time after SetAction, overriding its own
// movement; at time scale 0 it stays pinned.
#include <string>

#include "game/core/IUpdateOptimizer.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace game {

class HumanoidBehavior;
class StateIK;

class ActionTrigger : public platform::Component, public IUpdateOptimizer {
public:
    // The actor is the player (the game root's player replaces Behavior).
    bool IsPlayer = false;
    // Name of the animation state to play.
    std::string ActionToPerform;
    platform::Ref<HumanoidBehavior> Behavior;  // the actor (scene; not owned)
    // Optional marker the actor is pinned to while the action starts.
    platform::Ref<platform::Transform> TeleportPosition;
    // Pinning finished.
    bool PositionSet = false;
    platform::Ref<StateIK> Ik;  // optional pose switched on for the action
    platform::SceneEvent<> OnActionStart;
    platform::SceneEvent<> OnActionEnd;

    // Starts the action on the actor, switches the pose on, starts the
    // pinning when there is a marker, fires OnActionStart.
    void SetAction();
    // Ends it: unless OnlyEvents, the actor's "Action" flag is cleared; the
    // pose goes off and OnActionEnd fires either way.
    void StopAction(bool OnlyEvents);
    // Nothing to do for a trigger; kept for scene bindings.
    void SetDefaultState();

    // The pinning tick (registered only while pinning).
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

    float PinningSeconds() const { return positionSetTimer; }
    bool IsPinning() const { return ticking_; }

    void OnDisable() override;

    static void Describe(platform::TypeBuilder<ActionTrigger>& t);

private:
    float positionSetTimer = 0.5f;  // pinning duration, seconds
    float timer = 0.0f;             // pinning time elapsed
    bool ticking_ = false;
};

}  // namespace game
