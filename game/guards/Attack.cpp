/*
 * Times one strike by the normalised time of the animation state it sits on. Entry finds the
 * guard's components and prepares the hit data; updates open and close the hit box and may chain
 * into the next attack; root motion adds a push; exit shuts the hit box and clears the attack
 * flags. The later callbacks rely on the references stored at entry.
 */
#include "game/guards/Attack.h"
#include "platform/core/Reflection.h"

#include "game/guards/CombatMechanics.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace game {

namespace {
const int kAttackMode = platform::Animator::NameHash("AttackMode");
const int kIsAttacking = platform::Animator::NameHash("IsAttacking");
const int kFreezeRotation = platform::Animator::NameHash("FreezeRotation");
constexpr float kCrossFadeSeconds = 0.1f;
constexpr float kFreezeFrom = 0.1f;
constexpr float kFreezeTo = 0.85f;

HitBox* BoxOf(CombatMechanics* c) { return c ? c->m_HitBox.Get() : nullptr; }
}  // namespace

void Attack::OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    platform::SceneObject& go = animator.GetSceneObject();
    combat_ = platform::Ref<CombatMechanics>(go.GetComponent<CombatMechanics>());
    body_ = platform::Ref<platform::PhysicsBody>(go.GetComponent<platform::PhysicsBody>());
    hitData.Enemy = platform::Ref<platform::Animator>(&animator);
    // Must be set before InitHitBox receives the data. Without an override the length of the
    // attack window is used: a window from 0.3 to 0.6 with a pause of 0.1 gives 0.4.
    hitData.RecoverTime =
        hitData.hitPause + (hitData.overrideRecoverTime ? hitData.RecoveTimeOverride : AttackRange.max - AttackRange.min);
    if (CombatMechanics* c = combat_.Get()) c->InitHitBox(hitData);
    // Hashed once per entry so the per-update chain test does no text work.
    nextId_ = NextAttack.empty() ? 0 : platform::Animator::NameHash(NextAttack);
    // Cleared on entry so that each run of the state can chain once.
    ToNext = false;
    animator.SetBool(kAttackMode, true);
    animator.SetBool(kIsAttacking, true);
}

void Attack::OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo, int) {
    const float t = stateInfo.NormalisedTime();
    animator.SetBool(kAttackMode, true);
    animator.SetBool(kIsAttacking, true);
    // Both bounds are exclusive, so a window whose ends are equal never opens.
    isAttacking = AttackRange.min < t && t < AttackRange.max;
    FreezeRotation = kFreezeFrom < t && t < kFreezeTo;
    CombatMechanics* combat = combat_.Get();
    if (HitBox* box = BoxOf(combat)) {
        if (isAttacking) {
            // Open keeps the last test's result (Colliding) until the next test.
            if (box->_state == ColliderState::Closed) box->startCheckingCollision();
        } else {
            // Runs on each update outside the window, before it opens as well as after it closes.
            box->stopCheckingCollision();
        }
    }
    animator.SetBool(kIsAttacking, isAttacking);
    animator.SetBool(kFreezeRotation, FreezeRotation);

    if (combat && combat->AttackInput) {
        // The chain needs AttackInput in an update past NextAttackTime; input that ended earlier
        // is not remembered. ToNext then blocks a repeat, which would restart the cross-fade on
        // each update. With no NextAttack the guard still turns to its enemy once.
        canNextAttack = t > NextAttackTime;
        if (canNextAttack && !ToNext) {
            if (nextId_ != 0) animator.CrossFadeInFixedTime(nextId_, kCrossFadeSeconds, -1);
            combat->PlayerRotationTowardsEnemy();
            ToNext = true;
        }
    } else {
        canNextAttack = false;
    }
}

void Attack::OnRootMotionState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo, int) {
    const float t = stateInfo.NormalisedTime();
    if (!(Range.min < t && t < Range.max)) return;
    platform::PhysicsBody* body = body_.Get();
    if (!body) return;
    // Direction is in the guard's own space and is rotated into world space here. The force is
    // applied on each call inside Range, so a wider range pushes for longer.
    body->AddForce(animator.GetTransform().GetRotation() * Direction, m_ForceMode);
}

void Attack::OnExitState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    // The state can be left in the middle of the window, for example by a cross-fade, and no
    // further update would then close the hit box.
    if (HitBox* box = BoxOf(combat_.Get())) box->stopCheckingCollision();
    animator.SetBool(kAttackMode, false);
    animator.SetBool(kIsAttacking, false);
}

void Attack::Describe(platform::TypeBuilder<Attack>& t) {
    t.Field("AttackRange", &Attack::AttackRange);
    t.Field("NextAttackTime", &Attack::NextAttackTime);
    t.Field("NextAttack", &Attack::NextAttack);
    t.Field("hitData", &Attack::hitData);
    t.Field("Range", &Attack::Range);
    t.Field("m_ForceMode", &Attack::m_ForceMode);
    t.Field("Direction", &Attack::Direction);
}

}  // namespace game

using game::Attack;
TAVREL_REGISTER_STATE_BEHAVIOUR(Attack)
