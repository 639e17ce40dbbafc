#pragma once
// Animation-state behaviour of the camera controllers' "HitCamera" state: on
// entering the state it starts a CameraShake of `amount` for `seconds`.
//
// The animator plays states and drives parameters and root motion; it does
// not move arbitrary transforms along curves. A virtual camera rewrites its
// own transform from its targets each frame anyway, so an offset animated on
// it would be lost. Hit shakes therefore move the point the cameras look at,
// through the one CameraShake, and the "HitCamera" state only says when and
// how hard. CameraManager::Shake() plays the state on every listed
// controller at once; each entry restarts the same shake, so several
// controllers never stack.
#include "platform/animation/StateBehaviour.h"

namespace game {

class HitCameraShake : public platform::StateBehaviour {
public:
    float amount = 0.15f;  // jitter radius (units)
    float seconds = 0.3f;  // scaled time

    void OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                      int layerIndex) override;

    static void Describe(platform::TypeBuilder<HitCameraShake>& t);
};

}  // namespace game
