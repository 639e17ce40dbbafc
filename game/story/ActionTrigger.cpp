#include "game/story/ActionTrigger.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "game/player/HumanoidBehavior.h"
#include "game/player/StateIK.h"
#include "platform/core/SceneObject.h"

namespace game {

void ActionTrigger::SetAction() {
    if (IsPlayer) {
        Behavior = platform::Ref<HumanoidBehavior>(
            GameManager::Instance()->Player->GetSceneObject().GetComponent<HumanoidBehavior>());
    }
    Behavior->SetAction(ActionToPerform, this);
    if (StateIK* ik = Ik.Get()) ik->SetIk(true);
    OnActionStart.Invoke();
}

void ActionTrigger::StopAction(bool OnlyEvents) {
    if (!OnlyEvents) Behavior->StopAction();
    if (StateIK* ik = Ik.Get()) ik->SetIk(false);
    OnActionEnd.Invoke();
}

void ActionTrigger::SetDefaultState() {}

void ActionTrigger::Describe(platform::TypeBuilder<ActionTrigger>& t) {
    t.Field("IsPlayer", &ActionTrigger::IsPlayer);
    t.Field("ActionToPerform", &ActionTrigger::ActionToPerform);
    t.Field("Behavior", &ActionTrigger::Behavior);
    t.Field("Ik", &ActionTrigger::Ik);
    t.Field("OnActionStart", &ActionTrigger::OnActionStart);
    t.Field("OnActionEnd", &ActionTrigger::OnActionEnd);
    t.Method("SetAction", &ActionTrigger::SetAction);
    t.Method("StopAction", &ActionTrigger::StopAction);
    t.Method("SetDefaultState", &ActionTrigger::SetDefaultState);
}

}  // namespace game

using game::ActionTrigger;
TAVREL_REGISTER_COMPONENT(ActionTrigger)
