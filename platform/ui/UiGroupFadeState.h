#pragma once
// Animation-state behaviour for interface elements: while its state plays,
// the UiGroup on the animator's object moves toward `alpha`, reaching it in
// `seconds` (0: at once). The animator has no property curves, so a panel
// that slides or fades in its clips says here how visible each state is.
#include "platform/animation/StateBehaviour.h"

namespace platform {

class UiGroupFadeState : public StateBehaviour {
public:
    float alpha = 1.0f;    // 0..1
    float seconds = 0.2f;  // for a full 0 → 1 change, scaled time

    void OnEnterState(Animator& animator, const AnimationStateInfo& stateInfo, int layerIndex) override;
    void OnUpdateState(Animator& animator, const AnimationStateInfo& stateInfo, int layerIndex) override;

    static void Describe(TypeBuilder<UiGroupFadeState>& t);

private:
    void Step(Animator& animator, float deltaTime) const;
};

}  // namespace platform
