/*
 * Decides when a fighter may begin a combo, turns it to the nearest collider in reach and starts
 * the first attack state. Attack reads the animator's parameters afresh on each call, so the
 * animator holds the truth and the member flags are just its last copy. InitHitBox is the other
 * half: it loads an attack's hit data into the hit box, which deals it out during its physics
 * steps.
 */
#include "game/guards/CombatMechanics.h"
#include "platform/core/Reflection.h"

#include "game/core/Haptics.h"
#include "game/guards/HitData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {
const int kAttackMode = platform::Animator::NameHash("AttackMode");
const int kIsAttacking = platform::Animator::NameHash("IsAttacking");
const int kDamageReceiving = platform::Animator::NameHash("DamageReceiving");
const int kAttack1 = platform::Animator::NameHash("Attack1");
constexpr float kCrossFadeSeconds = 0.1f;
}  // namespace

void CombatMechanics::Start() {
    m_Animator = platform::Ref<platform::Animator>(GetSceneObject().GetComponent<platform::Animator>());
    // Room for eight results up front, so usual searches need not allocate during play.
    nearby_.reserve(8);
}

platform::Animator* CombatMechanics::AnimatorOf() {
    if (!m_Animator.Get()) m_Animator = platform::Ref<platform::Animator>(GetSceneObject().GetComponent<platform::Animator>());
    return m_Animator.Get();
}

void CombatMechanics::Attack() {
    platform::Animator* a = AnimatorOf();
    if (!a) return;
    AttackMode = a->GetBool(kAttackMode);
    isAttacking = a->GetBool(kIsAttacking);
    DamageReceiving = a->GetBool(kDamageReceiving);
    // One set flag is enough to refuse. AttackInput is read but not cleared here, so a flag that
    // stays set starts a new combo on a later call once the other three are false.
    if (!AttackInput || AttackMode || isAttacking || DamageReceiving) return;
    // The turn comes before the fade, so the attack begins already facing its target.
    PlayerRotationTowardsEnemy();
    a->CrossFadeInFixedTime(kAttack1, kCrossFadeSeconds, -1);
    Haptics::StrongHaptics();
}

void CombatMechanics::InitHitBox(const HitData& Data) {
    if (HitBox* box = m_HitBox.Get()) {
        // The box keeps its own copy, which stays in force for later hits until the next call
        // replaces it.
        box->hitData = Data;
    } else if (!warnedNoHitBox_) {
        // Latched so that a fighter without a hit box warns once and not on each attack.
        warnedNoHitBox_ = true;
        platform::Log::Warning("CombatMechanics on \"" + GetSceneObject().GetName() +
                               "\" has no hit box: its attacks hit nothing");
    }
}

void CombatMechanics::PlayerRotationTowardsEnemy() {
    platform::Transform& tr = GetTransform();
    Origin = tr.GetPosition();
    const std::size_t count = platform::Physics::OverlapSphere(Origin, ShpereRadius, nearby_, layerMask,
                                                               platform::TriggerQuery::Ignore);
    platform::Transform* nearest = nullptr;
    float best = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        platform::Transform& t = nearby_[i]->GetTransform();
        // Measured to the object's position, height included, not to the collider's surface; a
        // large collider can be found although its centre lies beyond ShpereRadius.
        const float d = glm::distance(Origin, t.GetPosition());
        // The first candidate is taken whatever its distance. The strict comparison keeps the
        // earlier of two equals: distances 3, 2, 2 pick the second entry.
        if (!nearest || d < best) {
            nearest = &t;
            best = d;
        }
    }
    if (!nearest) return;
    platform::Vector3 to = nearest->GetPosition() - Origin;
    to.y = 0.0f;
    // Also skips the turn when the nearest object shares this position, where there is no
    // direction to face.
    if (glm::length(to) <= 1e-5f) return;
    tr.SetRotation(platform::LookRotation(glm::normalize(to)));
}

void CombatMechanics::Describe(platform::TypeBuilder<CombatMechanics>& t) {
    t.Field("m_HitBox", &CombatMechanics::m_HitBox);
    t.Field("AttackInput", &CombatMechanics::AttackInput);
    t.Field("ShpereRadius", &CombatMechanics::ShpereRadius);
    t.Field("layerMask", &CombatMechanics::layerMask);
    t.Method("Attack", &CombatMechanics::Attack);
    t.Method("PlayerRotationTowardsEnemy", &CombatMechanics::PlayerRotationTowardsEnemy);
}

}  // namespace game

using game::CombatMechanics;
TAVREL_REGISTER_COMPONENT(CombatMechanics)
