#pragma once
// One hit: what it costs the victim, how the victim reacts and how long it
// ignores further hits. An attack state fills in the attacker and the
// recovery time when it starts and hands a copy to its fighter's hit box.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"

namespace game {

struct HitData {
    float Damage = 0.0f;               // health removed
    float CameraShakeImpact = 0.03f;   // camera shake amount
    float CameraShakeDelay = 0.2f;     // camera shake duration, seconds
    platform::Ref<platform::Animator> Enemy;  // the attacker (set at run time)
    std::string DamageAnimation;       // state the victim cross-fades to
    float RecoverTime = 0.0f;          // seconds the victim ignores further hits (computed)
    float hitPause = 0.1f;             // seconds both fighters play at half speed
    bool overrideRecoverTime = false;  // use RecoveTimeOverride instead of the hit window length
    float RecoveTimeOverride = 0.0f;

    float HitPause() const { return hitPause; }

    static void Describe(platform::TypeBuilder<HitData>& t);
};

}  // namespace game
