/*
 * Runs a mission from activation to its end. Enabling it places the player, gives the body back to
 * physics, shows the objective and starts a routine that fires OnInit after a wait. Either ending
 * goes through the same steps, with the time scale set to zero last. Describe binds the authored
 * fields and the methods callable by name.
 */
#include "game/core/Activity.h"
#include "platform/core/Reflection.h"
#include "platform/localization/Localization.h"

#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

void Activity::Awake() {
    // Activities are authored active and switched on by the manager.
    GetSceneObject().SetActive(false);
}

void Activity::OnEnable() {
    UI = UIManager::Instance();
    if (auto* marker = PlayerInitPosition.Get()) GameManager::Instance()->SetPlayerPosition(marker);
    // The player may have been pinned by a cutscene or takedown; the activity hands it back to physics.
    if (auto root = GameManager::Instance())
        if (auto* player = root->Player.Get())
            if (auto* body = player->GetSceneObject().GetComponent<platform::PhysicsBody>()) body->kinematic = false;
    // Authored as a term of the language tables, like every other text the player reads.
    if (Objective) UI->Showinfo(Objective->empty() ? std::string() : platform::Localization::GetTranslation(*Objective));
    // Started last, so the player is placed and the objective shown before OnInit can fire.
    StartRoutine(InitAfterDelay());
}

platform::Routine Activity::InitAfterDelay() {
    co_await platform::Seconds(OnInitDelayTimer);
    OnInit.Invoke();
}

// Nothing here cancels a wait already running: with a delay of 3, a call 1 second after activation
// fires OnInit at 3 and again at 4.
void Activity::OnActivityInit() { StartRoutine(InitAfterDelay()); }

// The delay is taken by value so that it lives in the coroutine frame after the caller has
// returned.
platform::Routine Activity::CompleteAfter(float delay) {
    co_await platform::Seconds(delay);
    ActivityComplete();
}

void Activity::ActivityComplete(float delay) { StartRoutine(CompleteAfter(delay)); }

UIManager* Activity::Hud() {
    if (!UI) UI = UIManager::Instance();
    return UI.Checked();
}

void Activity::ActivityComplete() {
    // A missing sound must not keep the player from finishing the mission.
    if (auto audio = AudioManager::Instance()) audio->activityWin();
    Hud()->MissionComplete(Cash, IsLast);
    OnComplete.Invoke();
    GameManager::Instance()->Adds();
    // Set after the listeners of OnComplete have run, so a time scale they choose is overwritten.
    platform::Time::SetTimeScale(0.0f);
}

void Activity::ActivityFailed() {
    if (auto audio = AudioManager::Instance()) audio->HealthLose();
    Hud()->MissionFailed();
    OnFailed.Invoke();
    GameManager::Instance()->Adds();
    platform::Time::SetTimeScale(0.0f);
}

void Activity::Describe(platform::TypeBuilder<Activity>& t) {
    t.Field("PlayerInitPosition", &Activity::PlayerInitPosition);
    t.Field("Cash", &Activity::Cash);
    t.Field("IsLast", &Activity::IsLast);
    t.Field("OnInitDelayTimer", &Activity::OnInitDelayTimer);
    t.Field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer);
    // Null clears the objective, while "" stays a set but empty text. Another type, such as 5, is
    // reported and leaves the member as it was.
    t.FieldWith("Objective", [](Activity& a, const platform::Json& j, platform::ReadContext& ctx) {
        if (j.is_null()) a.Objective.reset();
        else if (j.is_string()) a.Objective = j.get<std::string>();
        else platform::ReportType(ctx, "a text or null", j);
    });
    t.Field("OnInit", &Activity::OnInit);
    t.Field("OnComplete", &Activity::OnComplete);
    t.Field("OnFailed", &Activity::OnFailed);
    // The name is overloaded, so the cast selects which member is registered.
    t.Method("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete));
    t.Method("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete));
    t.Method("ActivityFailed", &Activity::ActivityFailed);
    t.Method("OnActivityInit", &Activity::OnActivityInit);
}

}  // namespace game

using game::Activity;
TAVREL_REGISTER_COMPONENT(Activity)
