#pragma once
// Health of any fighter (player or guard), and what a landed hit does: the
// hit reaction, the damage number on the HUD, a short recovery in which
// further hits are ignored, both fighters at half speed for the hit pause,
// the camera shake, and death (the object goes 3 s later; a dead player
// fails the current activity).
#include "game/guards/HitData.h"
#include "game/guards/IDamageAble.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

class AIController;
class UIManager;

class CharacterHealth : public platform::Component, public IDamageAble {
public:
    static constexpr float kDestroyDelaySeconds = 3.0f;
    static constexpr float kStealthDeathEventSeconds = 5.0f;

    float MaxHealth = 100.0f;
    float MinHealth = 0.0f;  // at or below: dead
    bool IsPlayer = false;
    platform::SceneEvent<> OnDead;
    platform::SceneEvent<> OnDamage;

    float currentHealth = 100.0f;
    bool IsDead = false;
    bool Recovering = false;
    platform::Ref<platform::Animator> EnemyAnim;  // last attacker
    platform::Ref<AIController> AiController;
    platform::Ref<platform::Transform> playertarget;
    platform::Ref<UIManager> HUD;

    void Damage(const HitData& Data) override;
    void DeadOnStealthKill();
    // The guard brain's target becomes the player / `t`.
    void GetHit();
    void RunAway(platform::Transform* t);

    void Start() override;

    static void Describe(platform::TypeBuilder<CharacterHealth>& t);

private:
    void TakeDamage(float Dmg);
    void ShowDamage(float amount);
    void FaceAttacker(const platform::Animator* enemy);
    platform::Routine RecoverRoutine(float seconds);
    platform::Routine HitPauseRoutine(platform::Ref<platform::Animator> attacker, float seconds);
    platform::Routine StealthDeathRoutine();
    platform::Animator* AnimatorOf();

    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<platform::PhysicsBody> m_PhysicsBody;
    platform::RoutineHandle recover_;
    platform::RoutineHandle hitPause_;
    platform::Ref<platform::Animator> pausedAttacker_;
    bool failedActivity_ = false;
};

}  // namespace game
