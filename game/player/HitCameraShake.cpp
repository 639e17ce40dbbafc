/*
 * Forwards entry into an animation state to the shared CameraShake, with the strength and duration
 * that Describe exposes as fields.
 */
#include "game/player/HitCameraShake.h"
#include "platform/core/Reflection.h"

#include "game/player/CameraShake.h"

namespace game {

void HitCameraShake::OnEnterState(platform::Animator&, const platform::AnimationStateInfo&, int) {
    // With no CameraShake instance present, entering the state simply has no effect.
    if (auto shake = CameraShake::Instance()) shake->StartShake(amount, seconds);
}

void HitCameraShake::Describe(platform::TypeBuilder<HitCameraShake>& t) {
    t.Field("amount", &HitCameraShake::amount);
    t.Field("seconds", &HitCameraShake::seconds);
}

}  // namespace game

using game::HitCameraShake;
TAVREL_REGISTER_STATE_BEHAVIOUR(HitCameraShake)
