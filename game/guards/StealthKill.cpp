/*
 * Turns trigger contact with a guard's zone into a HUD button, and a press of that button into the
 * takedown. Enter and stay events go through Offer to CheckForStealthExcution, which remembers the
 * zone in offered_ and puts one listener on the button; exit takes both the button and the
 * listener away. The click reads offered_ and runs Excute, which freezes the guard, places the
 * player and starts the timed loss of controls.
 */
#include "game/guards/StealthKill.h"
#include "platform/core/Reflection.h"

#include "game/core/UIManager.h"
#include "game/guards/AIController.h"
#include "game/guards/CharacterHealth.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

namespace game {

namespace {
const int kCrouch = platform::Animator::NameHash("Crouch");
const int kAttackerState = platform::Animator::NameHash("NeckBreakAttacker");
const int kVictimState = platform::Animator::NameHash("NeckBreakVictim");
constexpr float kCrossFadeSeconds = 0.1f;
}  // namespace

void StealthKill::Start() {
    PlayerAnim = platform::Ref<platform::Animator>(GetSceneObject().GetComponent<platform::Animator>());
    HUD = UIManager::Instance();
}

UIManager* StealthKill::Hud() {
    // Looked up again when empty, so a HUD that appears after Start, or replaces a destroyed one,
    // is still found.
    if (!HUD.Get()) HUD = UIManager::Instance();
    return HUD.Get();
}

void StealthKill::Offer(platform::Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (CheckTags(other, tag)) CheckForStealthExcution(&other.GetTransform());
    }
}

void StealthKill::OnTriggerEnter(platform::Collider& other) {
    Offer(other);
    TriggerEvents::OnTriggerEnter(other);
}

// Repeating the offer covers a player who walks in upright and crouches later; the enter event
// alone would have offered nothing.
void StealthKill::OnTriggerStay(platform::Collider& other) { Offer(other); }

void StealthKill::OnTriggerExit(platform::Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (CheckTags(other, tag)) CancelAssignEvents();
    }
    TriggerEvents::OnTriggerExit(other);
}

void StealthKill::CheckForStealthExcution(platform::Transform* Target) {
    platform::Animator* player = PlayerAnim.Get();
    if (!Target || !player || !player->GetBool(kCrouch)) return;
    UIManager* hud = Hud();
    platform::Button* button = hud ? hud->StealthKillBtn.Get() : nullptr;
    if (!button) return;
    button->GetSceneObject().SetActive(true);
    // Stored ahead of the early return below, so a listener that is already installed acts on the
    // newest zone.
    offered_ = platform::Ref<platform::Transform>(Target);
    // Asked every physics step while in the zone: the action (it reads
    // offered_) is set once, and again only when something else changed the
    // button's listeners. Setting it allocates.
    if (listening_.Get() == button && button->onClick.RuntimeCount() == 1) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] { ExecuteOffered(); });
    listening_ = platform::Ref<platform::Button>(button);
}

void StealthKill::CancelAssignEvents() {
    UIManager* hud = Hud();
    platform::Button* button = hud ? hud->StealthKillBtn.Get() : nullptr;
    if (!button) return;
    button->GetSceneObject().SetActive(false);
    button->onClick.RemoveAllListeners();
    // Forgetting the button makes the next offer install its listener again.
    listening_ = {};
}

void StealthKill::ExecuteOffered() { Excute(offered_.Get()); }

void StealthKill::Excute(platform::Transform* zone) {
    if (!zone) return;
    platform::SceneObject& zoneObject = zone->GetSceneObject();
    EnemyAnim = platform::Ref<platform::Animator>(zoneObject.GetInParents<platform::Animator>());
    characterHealth = platform::Ref<CharacterHealth>(zoneObject.GetInParents<CharacterHealth>());
    if (AIController* ai = zoneObject.GetInParents<AIController>()) ai->StopAgent();

    // With the zone inactive, this guard can't be offered a second time.
    zoneObject.SetActive(false);
    if (UIManager* hud = Hud()) {
        if (platform::Button* button = hud->StealthKillBtn.Get()) button->GetSceneObject().SetActive(false);
    }
    if (platform::Animator* victim = EnemyAnim.Get()) victim->CrossFadeInFixedTime(kVictimState, kCrossFadeSeconds, -1);
    if (platform::Animator* player = PlayerAnim.Get()) player->CrossFadeInFixedTime(kAttackerState, kCrossFadeSeconds, -1);

    // A zone without a parent stands in for the guard itself.
    platform::Transform* guardRoot = zone->GetParent() ? zone->GetParent() : zone;
    const platform::Quaternion rotation = guardRoot->GetRotation();
    // playerPos is turned into the guard's frame: for a guard at (4, 0, 6) the default (0, 0, -1)
    // gives (4, 0, 5) unrotated and (4, 0, 7) after a half turn about y. Sharing the rotation
    // makes both face the same way.
    GetTransform().SetPositionAndRotation(guardRoot->GetPosition() + rotation * playerPos, rotation);

    // Raised first, so the routine and DeadOnStealthKill both run with the guard already marked
    // dead.
    if (CharacterHealth* health = characterHealth.Get()) health->IsDead = true;
    if (GetSceneObject().ActiveInHierarchy()) StartRoutine(ControlRoutine());
    if (CharacterHealth* health = characterHealth.Get()) health->DeadOnStealthKill();
}

platform::Routine StealthKill::ControlRoutine() {
    if (UIManager* hud = Hud()) hud->Focus(true);
    co_await platform::Seconds(kControlSeconds);
    // The HUD is fetched afresh because it may have gone during the wait.
    if (UIManager* hud = Hud()) hud->Focus(false);
}

void StealthKill::Describe(platform::TypeBuilder<StealthKill>& t) {
    t.Base<TriggerEvents>();
    t.Field("playerPos", &StealthKill::playerPos);
    t.Method("CancelAssignEvents", &StealthKill::CancelAssignEvents);
}

}  // namespace game

using game::StealthKill;
TAVREL_REGISTER_COMPONENT(StealthKill)
