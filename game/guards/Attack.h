#pragma once
// The behaviour of an attack state: opens the fighter's hit box inside
// AttackRange (normalised state time), blocks turning from 10 % to 85 % of
// the state, chains to NextAttack when the attack flag is set after
// NextAttackTime, and pushes the body inside Range.
#include <string>

#include "game/core/MinMax.h"
#include "game/guards/HitData.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

class CombatMechanics;

class Attack : public platform::StateBehaviour {
public:
    static constexpr MinMaxSliderAttribute kWindowSlider{0.0f, 1.0f};

    MinMax AttackRange{0.0f, 1.0f};  // hit box open strictly inside
    float NextAttackTime = 0.0f;     // a held attack after this chains
    std::string NextAttack;          // chain target; empty ends the combo
    HitData hitData;
    MinMax Range{0.0f, 1.0f};        // push applied strictly inside
    platform::ForceMode m_ForceMode = platform::ForceMode::Force;
    platform::Vector3 Direction{0.0f};  // push in the fighter's own frame

    bool isAttacking = false;
    bool FreezeRotation = false;
    bool canNextAttack = false;
    bool ToNext = false;

    void OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                      int layerIndex) override;
    void OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                       int layerIndex) override;
    void OnRootMotionState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                           int layerIndex) override;
    void OnExitState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                     int layerIndex) override;

    static void Describe(platform::TypeBuilder<Attack>& t);

private:
    platform::Ref<platform::PhysicsBody> body_;
    platform::Ref<CombatMechanics> combat_;
    int nextId_ = 0;
};

}  // namespace game
