/*
 * Hands a character from one scripted action to the next: the previous owner is stopped, the new
 * one recorded, and the animator blended into the named state. Start fetches the Animator that
 * SetAction and StopAction dereference, so neither may run before it. LookAt is independent of the
 * action state and works on the transform alone.
 */
#include "game/player/HumanoidBehavior.h"
#include "platform/core/Reflection.h"

#include "game/story/ActionTrigger.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace game {

namespace {
const int kActionParameter = platform::Animator::NameHash("Action");
constexpr float kCrossFadeSeconds = 0.1f;
}  // namespace

void HumanoidBehavior::Start() {
    m_Animator = platform::Ref<platform::Animator>(GetSceneObject().GetComponent<platform::Animator>());
    // Comes after the fetch, because a default action that leads back into SetAction needs
    // m_Animator.
    SetDefaultState();
}

void HumanoidBehavior::SetDefaultState() {
    if (ActionTrigger* action = DefaultAction.Get()) action->SetAction();
}

void HumanoidBehavior::SetAction(std::string action, ActionTrigger* trigger) {
    // The old owner is stopped while CurrentTrigger still names it. This also happens when the
    // same trigger starts again.
    if (ActionTrigger* previous = CurrentTrigger.Get()) previous->StopAction(true);
    CurrentTrigger = platform::Ref<ActionTrigger>(trigger);
    ActionPerforming = std::move(action);
    platform::Animator& animator = *m_Animator;
    animator.CrossFadeInFixedTime(ActionPerforming, kCrossFadeSeconds);
    animator.SetBool(kActionParameter, true);
}

// CurrentTrigger and ActionPerforming keep their values, so the next SetAction still stops the
// former owner.
void HumanoidBehavior::StopAction() { m_Animator->SetBool(kActionParameter, false); }

void HumanoidBehavior::LookAt(platform::Transform* t, float timer) {
    if (!t) return;
    platform::Transform& self = GetTransform();
    platform::Vector3 direction = t->GetPosition() - self.GetPosition();
    direction.y = 0.0f;
    // A target straight above or below leaves no horizontal direction to turn to, so the rotation
    // stays as it is.
    if (glm::length(direction) <= 1e-5f) return;
    const platform::Quaternion target = platform::LookRotation(direction);
    // Covers a fraction of the remaining angle per call: with timer 5 and a 0.02 s frame that is
    // 0.1, so 90 degrees become 81, then 72.9. The turn slows as it nears the target and needs a
    // call per frame.
    self.SetRotation(platform::Slerp(self.GetRotation(), target, platform::Time::DeltaTime() * timer));
}

void HumanoidBehavior::Describe(platform::TypeBuilder<HumanoidBehavior>& t) {
    t.Field("CharacterName", &HumanoidBehavior::CharacterName);
    t.Field("DefaultAction", &HumanoidBehavior::DefaultAction);
    t.Field("ActionPerforming", &HumanoidBehavior::ActionPerforming);
    t.Method("SetAction", &HumanoidBehavior::SetAction);
    t.Method("StopAction", &HumanoidBehavior::StopAction);
    t.Method("SetDefaultState", &HumanoidBehavior::SetDefaultState);
    t.Method("LookAt", &HumanoidBehavior::LookAt);
}

}  // namespace game

using game::HumanoidBehavior;
TAVREL_REGISTER_COMPONENT(HumanoidBehavior)
