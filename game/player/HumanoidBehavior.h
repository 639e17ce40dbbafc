#pragma once
// The character side of scripted actions: an action trigger names an
// animation state, this component cross-fades to it and raises the bool
// "Action", and remembers the trigger that owns the action so that the next
// trigger ends it first. Also turns the character toward a point on request.
// Needs an Animator on the same object (fetched in Start).
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace game {

class ActionTrigger;

class HumanoidBehavior : public platform::Component {
public:
    std::string CharacterName;                   // display name
    platform::Ref<ActionTrigger> DefaultAction;  // optional; started at start-up and after dialogues
    std::string ActionPerforming;                // state name of the current action
    platform::Ref<ActionTrigger> CurrentTrigger;  // owner of the current action

    // Ends the owning trigger's action (events and IK only), then plays
    // `action` (0.1 s fixed cross-fade) and sets "Action".
    virtual void SetAction(std::string action, ActionTrigger* trigger);
    // Clears "Action"; the controller's transitions leave the action state.
    void StopAction();
    // Starts DefaultAction, if any.
    void SetDefaultState();
    // Turns about the vertical axis toward `t` by a slerp of frame time ×
    // `timer` per call (timer: 1/s). Nothing when `t` is missing.
    void LookAt(platform::Transform* t, float timer);

    void Start() override;

    static void Describe(platform::TypeBuilder<HumanoidBehavior>& t);

protected:
    platform::Ref<platform::Animator> m_Animator;
};

}  // namespace game
