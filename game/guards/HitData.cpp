/*
 * Publishes to the reflection layer the HitData fields that can be set by name; Enemy and
 * RecoverTime stay out because an attack state supplies them at run time.
 */
#include "game/guards/HitData.h"
#include "platform/core/Reflection.h"

namespace game {

void HitData::Describe(platform::TypeBuilder<HitData>& t) {
    t.Field("Damage", &HitData::Damage);
    t.Field("CameraShakeImpact", &HitData::CameraShakeImpact);
    t.Field("CameraShakeDelay", &HitData::CameraShakeDelay);
    t.Field("DamageAnimation", &HitData::DamageAnimation);
    t.Field("hitPause", &HitData::hitPause);
    t.Field("overrideRecoverTime", &HitData::overrideRecoverTime);
    t.Field("RecoveTimeOverride", &HitData::RecoveTimeOverride);
}

}  // namespace game

using game::HitData;
TAVREL_REGISTER_RECORD(HitData)
