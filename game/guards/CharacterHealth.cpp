/*
 * Carries a fighter from a landed hit to its reaction and, when health runs out, to its death.
 * Damage is the entry point: it turns away hits on a dead or recovering fighter, then plays the
 * reaction, shows the number, subtracts health and turns the victim to the attacker. Two timed
 * routines run on after it returns, one holding Recovering and one holding both animators at half
 * speed. TakeDamage handles death within the same call, so OnDead fires before OnDamage on a fatal
 * hit. Stealth kills go through a separate path that raises OnDead without subtracting health.
 */
#include "game/guards/CharacterHealth.h"
#include "platform/core/Reflection.h"

#include <cstdio>

#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/guards/AIController.h"
#include "game/guards/CombatMechanics.h"
#include "game/guards/HitShake.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Text.h"

namespace game {

namespace {
const int kDamageReceiving = platform::Animator::NameHash("DamageReceiving");
const int kDeadState = platform::Animator::NameHash("Dead");
constexpr float kCrossFadeSeconds = 0.1f;
constexpr float kHitPauseSpeed = 0.5f;
}  // namespace

void CharacterHealth::Start() {
    platform::SceneObject& go = GetSceneObject();
    m_Animator = platform::Ref<platform::Animator>(go.GetComponent<platform::Animator>());
    m_PhysicsBody = platform::Ref<platform::PhysicsBody>(go.GetComponent<platform::PhysicsBody>());
    HUD = UIManager::Instance();
    // Health is refilled from MaxHealth here, so a value put in currentHealth before Start is
    // lost.
    currentHealth = MaxHealth;
    AiController = platform::Ref<AIController>(go.GetComponent<AIController>());
    // The player's transform is looked up once; if there is no manager or player yet, playertarget
    // stays empty and GetHit later hands that empty reference to the brain.
    if (auto root = GameManager::Instance()) {
        if (platform::Animator* player = root->Player.Get()) playertarget = platform::Ref<platform::Transform>(&player->GetTransform());
    }
}

platform::Animator* CharacterHealth::AnimatorOf() {
    // Looks the animator up again whenever the reference is empty, which also covers a hit that
    // arrives before Start has run.
    if (!m_Animator.Get()) m_Animator = platform::Ref<platform::Animator>(GetSceneObject().GetComponent<platform::Animator>());
    return m_Animator.Get();
}

void CharacterHealth::Damage(const HitData& Data) {
    // An open hit box calls this on each physics step it overlaps the fighter, so this test keeps
    // one swing from draining health repeatedly.
    if (IsDead || Recovering) return;
    platform::Animator* a = AnimatorOf();
    if (a) {
        // CombatMechanics::Attack reads the same parameter and starts no combo while it is set.
        a->SetBool(kDamageReceiving, true);
        if (!Data.DamageAnimation.empty()) a->CrossFadeInFixedTime(Data.DamageAnimation, kCrossFadeSeconds);
    }
    ShowDamage(Data.Damage);
    TakeDamage(Data.Damage);
    FaceAttacker(Data.Enemy.Get());

    // A destroyed fighter (a death this frame keeps the object for 3 s) still runs these.
    if (GetSceneObject().ActiveInHierarchy()) {
        if (recover_) StopRoutine(recover_);
        recover_ = StartRoutine(RecoverRoutine(Data.RecoverTime));
        // A pause can outlast the recovery: with RecoverTime 0.2 and hitPause 0.5, a second hit at
        // 0.3 s finds the first pause still running. The stopped routine never reaches its
        // restoring lines, so its attacker is set back to full speed here; the victim is restored
        // by the new routine.
        if (hitPause_) {
            StopRoutine(hitPause_);
            if (platform::Animator* prev = pausedAttacker_.Get()) prev->speed = 1.0f;
        }
        hitPause_ = StartRoutine(HitPauseRoutine(Data.Enemy, Data.hitPause));
    }
    HitShake::StartShake(Data.CameraShakeImpact, Data.CameraShakeDelay);
    EnemyAnim = Data.Enemy;
    OnDamage.Invoke();
}

void CharacterHealth::ShowDamage(float amount) {
    UIManager* hud = HUD.Get();
    if (!hud) {
        HUD = UIManager::Instance();
        hud = HUD.Get();
    }
    if (!hud) return;
    platform::Text* text = IsPlayer ? hud->PlayerDamageTxt.Get() : hud->EnemyDamageTxt.Get();
    if (!text) return;
    text->GetSceneObject().SetActive(true);
    char buffer[32];
    // %g drops trailing zeros: 25 shows as "-25" and 12.5 as "-12.5".
    std::snprintf(buffer, sizeof buffer, "-%g", static_cast<double>(amount));
    text->SetText(buffer);
    for (platform::TweenAnimation* tween : text->GetSceneObject().GetComponents<platform::TweenAnimation>()) {
        tween->DORestartById("Fade");
        break;  // by-id restarts reach every tween of the object
    }
}

void CharacterHealth::TakeDamage(float Dmg) {
    currentHealth -= Dmg;
    // Reaching the minimum exactly is fatal. From 100 with MinHealth 0, hits of 40, 40 and 20
    // leave 60, 20 and 0, and the third one kills.
    if (currentHealth > MinHealth) return;
    platform::Animator* a = AnimatorOf();
    if (a) {
        const platform::AnimationStateInfo state = a->CurrentStateInfo(0);
        // Fading into the death state while it is already playing would start the fall again.
        if (!(state.valid && state.nameHash == kDeadState)) a->CrossFadeInFixedTime(kDeadState, kCrossFadeSeconds, -1);
    }
    IsDead = true;
    // The attack state still playing under the death cross-fade would chain
    // on the last frame's wish (a guard's brain stops refreshing it now) and
    // override the fall with the rest of the combo.
    if (auto* combat = GetSceneObject().GetComponent<CombatMechanics>()) combat->AttackInput = false;
    platform::SceneObject& body = a ? a->GetSceneObject() : GetSceneObject();
    // The delay leaves time for the fall and keeps the object there for the rest of Damage, which
    // still turns it and raises OnDamage.
    platform::Engine::Current().Destroy(&body, kDestroyDelaySeconds);
    if (IsPlayer && !failedActivity_) {
        // Set before the call, so this component reports the failed activity at most once.
        failedActivity_ = true;
        if (auto manager = ActivityManager::Instance()) {
            if (Activity* current = manager->currentActivity.Get()) current->ActivityFailed();
        }
    }
    OnDead.Invoke();
}

void CharacterHealth::FaceAttacker(const platform::Animator* enemy) {
    if (!enemy) return;
    platform::Transform& tr = GetTransform();
    platform::Vector3 to = enemy->GetTransform().GetPosition() - tr.GetPosition();
    // Dropping the height difference keeps the fighter upright when the attacker stands higher or
    // lower.
    to.y = 0.0f;
    // An attacker straight above or below leaves no horizontal direction, and normalising a zero
    // vector would give an unusable rotation.
    if (glm::length(to) <= 1e-5f) return;
    tr.SetRotation(platform::LookRotation(glm::normalize(to)));
}

platform::Routine CharacterHealth::RecoverRoutine(float seconds) {
    Recovering = true;
    co_await platform::Seconds(seconds);
    Recovering = false;
}

// The attacker is taken by value because the routine outlives the caller's HitData; a reference
// parameter could dangle after the wait.
platform::Routine CharacterHealth::HitPauseRoutine(platform::Ref<platform::Animator> attacker, float seconds) {
    pausedAttacker_ = attacker;
    if (platform::Animator* a = AnimatorOf()) a->speed = kHitPauseSpeed;
    if (platform::Animator* e = attacker.Get()) e->speed = kHitPauseSpeed;
    co_await platform::Seconds(seconds);
    // Both animators are fetched again after the wait, since either fighter may have gone
    // meanwhile.
    if (platform::Animator* a = AnimatorOf()) a->speed = 1.0f;
    if (platform::Animator* e = attacker.Get()) e->speed = 1.0f;
    pausedAttacker_ = nullptr;
}

void CharacterHealth::DeadOnStealthKill() {
    // An inactive object raises OnDead at once instead of waiting on a routine.
    if (!GetSceneObject().ActiveInHierarchy()) {
        OnDead.Invoke();
        return;
    }
    StartRoutine(StealthDeathRoutine());
}

platform::Routine CharacterHealth::StealthDeathRoutine() {
    co_await platform::Seconds(kStealthDeathEventSeconds);
    OnDead.Invoke();
}

void CharacterHealth::GetHit() {
    if (AIController* ai = AiController.Get()) ai->target = playertarget;
}

void CharacterHealth::RunAway(platform::Transform* t) {
    if (AIController* ai = AiController.Get()) ai->target = platform::Ref<platform::Transform>(t);
}

void CharacterHealth::Describe(platform::TypeBuilder<CharacterHealth>& t) {
    // currentHealth is left out of the described fields because Start derives it from MaxHealth.
    t.Field("MaxHealth", &CharacterHealth::MaxHealth);
    t.Field("MinHealth", &CharacterHealth::MinHealth);
    t.Field("IsPlayer", &CharacterHealth::IsPlayer);
    t.Field("OnDead", &CharacterHealth::OnDead);
    t.Field("OnDamage", &CharacterHealth::OnDamage);
    t.Method("DeadOnStealthKill", &CharacterHealth::DeadOnStealthKill);
    t.Method("GetHit", &CharacterHealth::GetHit);
    t.Method("RunAway", &CharacterHealth::RunAway);
}

}  // namespace game

using game::CharacterHealth;
TAVREL_REGISTER_COMPONENT(CharacterHealth)
