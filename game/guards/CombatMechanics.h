#pragma once
// A fighter's combat: starts the first attack of a combo ("Attack1") when
// its attack flag is set and it is neither attacking nor reacting to a hit,
// turning first to the nearest opponent. The attack states' Attack
// behaviours do the rest (windows, chaining, pushes).
//
// The flag is set by the player's input (the frame of a button press) or by
// the guard brain (while it stands at its target).
#include <vector>

#include "game/guards/HitBox.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/ProjectSettings.h"
#include "platform/math/Math.h"

namespace platform {
class Collider;
}

namespace game {

struct HitData;

class CombatMechanics : public platform::Component {
public:
    platform::Ref<HitBox> m_HitBox;
    bool AttackInput = false;
    // Copies of the animation parameters of the same names, refreshed by Attack().
    bool AttackMode = false;
    bool isAttacking = false;
    bool DamageReceiving = false;
    float ShpereRadius = 5.0f;  // radius searched for the nearest opponent
    platform::LayerMask layerMask;
    platform::Vector3 Origin{0.0f};

    // Acts on AttackInput as it stands: starts a combo when allowed.
    void Attack();
    void InitHitBox(const HitData& Data);
    // Turns about the vertical axis to the nearest opponent within ShpereRadius.
    void PlayerRotationTowardsEnemy();

    void Start() override;

    static void Describe(platform::TypeBuilder<CombatMechanics>& t);

private:
    platform::Animator* AnimatorOf();
    platform::Ref<platform::Animator> m_Animator;
    std::vector<platform::Collider*> nearby_;
    bool warnedNoHitBox_ = false;
};

}  // namespace game
