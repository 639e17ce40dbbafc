#pragma once
// Makes a character perform an authored animation action: the trigger names
// the state, the character's HumanoidBehavior plays it and remembers which
// trigger owns it, so the next trigger's action ends this one (events and IK
// only). Bound to scene events and dialogue lines.
//
// This is the part the humanoid actions need; pinning the actor to a
// marker (TeleportPosition and the tick) comes with the dialogue runner.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"

namespace game {

class HumanoidBehavior;
class StateIK;

class ActionTrigger : public platform::Component {
public:
    // The actor is the player (the game root's player replaces Behavior).
    bool IsPlayer = false;
    // Name of the animation state to play.
    std::string ActionToPerform;
    platform::Ref<HumanoidBehavior> Behavior;  // the actor (scene; not owned)
    platform::Ref<StateIK> Ik;                 // optional pose switched on for the action
    platform::SceneEvent<> OnActionStart;
    platform::SceneEvent<> OnActionEnd;

    // Starts the action on the actor, switches the pose on, fires OnActionStart.
    void SetAction();
    // Ends it: unless OnlyEvents, the actor's "Action" flag is cleared; the
    // pose goes off and OnActionEnd fires either way.
    void StopAction(bool OnlyEvents);
    // Nothing to do for a trigger; kept for scene bindings.
    void SetDefaultState();

    static void Describe(platform::TypeBuilder<ActionTrigger>& t);
};

}  // namespace game
