/*
 * Moves a group's alpha a step per frame while an animation state plays, with entry and update
 * sharing Step.
 */
#include "platform/ui/UiGroupFadeState.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/ui/UiGroup.h"

namespace platform {

void UiGroupFadeState::Step(Animator& animator, float deltaTime) const {
    UiGroup* group = animator.GetSceneObject().GetComponent<UiGroup>();
    if (!group) return;
    const float target = std::clamp(alpha, 0.0f, 1.0f);
    // Written as a negation so that NaN also takes the immediate path and the division below never
    // sees zero.
    if (!(seconds > 0.0f)) {
        group->SetAlpha(target);
        return;
    }
    // The step is a share of the full range: with seconds 0.2 and a delta of 0.05, alpha moves by
    // 0.25.
    group->SetAlpha(MoveTowards(group->GetAlpha(), target, deltaTime / seconds));
}

// A zero step leaves a timed fade where it is, but with seconds at 0 it applies the target on
// entry.
void UiGroupFadeState::OnEnterState(Animator& animator, const AnimationStateInfo&, int) { Step(animator, 0.0f); }

void UiGroupFadeState::OnUpdateState(Animator& animator, const AnimationStateInfo&, int) {
    Step(animator, Time::DeltaTime());
}

void UiGroupFadeState::Describe(TypeBuilder<UiGroupFadeState>& t) {
    t.Field("alpha", &UiGroupFadeState::alpha);
    t.Field("seconds", &UiGroupFadeState::seconds);
}

}  // namespace platform

using platform::UiGroupFadeState;
TAVREL_REGISTER_STATE_BEHAVIOUR(UiGroupFadeState)
