/*
 * Hands a named action to a character and runs what belongs to it: a pose, a start and an end
 * event, and a short hold on a marker. SetAction picks the actor and may register TickUpdate with
 * the game root; the tick then moves the actor until its time is up and unregisters itself.
 * StopAction works separately from that tick and does not end the hold.
 */
#include "game/story/ActionTrigger.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "game/player/HumanoidBehavior.h"
#include "game/player/StateIK.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace game {

void ActionTrigger::SetAction() {
    PositionSet = false;
    // Resetting both values lets a repeated call during a hold restart the full time, although
    // AddUpdate then finds the tick already registered.
    timer = 0.0f;
    if (IsPlayer) {
        auto root = GameManager::Instance();
        HumanoidBehavior* player =
            root && root->Player ? root->Player->GetSceneObject().GetComponent<HumanoidBehavior>() : nullptr;
        Behavior = platform::Ref<HumanoidBehavior>(player);
    }
    HumanoidBehavior* actor = Behavior.Get();
    // Without an actor nothing starts: no pose, no hold and no start event.
    if (!actor) {
        platform::Log::Error("ActionTrigger " + GetSceneObject().GetName() + ": no character to perform \"" +
                             ActionToPerform + "\"");
        return;
    }
    // Comes before the pose goes on, so that a previous trigger ended by this call cannot switch
    // off an Ik it shares with this one.
    actor->SetAction(ActionToPerform, this);
    if (StateIK* ik = Ik.Get()) ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    OnActionStart.Invoke();
}

void ActionTrigger::StopAction(bool OnlyEvents) {
    if (!OnlyEvents) {
        if (HumanoidBehavior* actor = Behavior.Get()) actor->StopAction();
    }
    if (StateIK* ik = Ik.Get()) ik->SetIk(false);
    OnActionEnd.Invoke();
}

void ActionTrigger::SetDefaultState() {}

void ActionTrigger::AddUpdate() {
    // Guards against a second registration, which would count the frame time twice.
    if (ticking_) return;
    if (auto root = GameManager::Instance()) {
        root->m_TickUpdate.Add<&ActionTrigger::TickUpdate>(this);
        ticking_ = true;
    }
}

void ActionTrigger::RemoveUpdate() {
    if (!ticking_) return;
    ticking_ = false;
    // The root may already be gone when the scene is torn down.
    if (auto root = GameManager::Instance()) root->m_TickUpdate.Remove<&ActionTrigger::TickUpdate>(this);
}

void ActionTrigger::TickUpdate() {
    if (PositionSet) return;
    const platform::Transform* marker = TeleportPosition.Get();
    HumanoidBehavior* actor = Behavior.Get();
    // Only the move depends on the marker and actor; the time below runs on without them, so the
    // tick still ends.
    if (marker && actor) {
        platform::Transform& body = actor->GetTransform();
        body.SetPosition(marker->GetPosition());
        body.SetRotation(marker->GetRotation());
    }
    timer += platform::Time::DeltaTime();
    // Tested after the move, so the last tick still places the actor. With 0.5 s and frames of
    // 0.125 s, the fourth tick ends the hold.
    if (timer >= positionSetTimer) {
        PositionSet = true;
        RemoveUpdate();
    }
}

// Keeps the game root from ticking a disabled trigger. Nothing here resumes the hold on enabling;
// a new SetAction starts it afresh.
void ActionTrigger::OnDisable() { RemoveUpdate(); }

void ActionTrigger::Describe(platform::TypeBuilder<ActionTrigger>& t) {
    t.Field("IsPlayer", &ActionTrigger::IsPlayer);
    t.Field("ActionToPerform", &ActionTrigger::ActionToPerform);
    t.Field("Behavior", &ActionTrigger::Behavior);
    t.Field("TeleportPosition", &ActionTrigger::TeleportPosition);
    t.Field("PositionSet", &ActionTrigger::PositionSet);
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
