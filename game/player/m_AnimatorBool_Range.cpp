/*
 * Recomputes a bool animator parameter from the state's progress on each update and clears it on
 * exit. Entry just refreshes the cached hash; the parameter itself is first written by the
 * following update.
 */
#include "game/player/m_AnimatorBool_Range.h"
#include "platform/core/Reflection.h"

#include "platform/animation/Animator.h"

namespace game {

int m_AnimatorBool_Range::BoolId() {
    // Zero stands for "not hashed", so an update or exit without an earlier entry still finds the
    // parameter.
    if (boolId_ == 0) boolId_ = platform::Animator::NameHash(BoolName);
    return boolId_;
}

void m_AnimatorBool_Range::OnEnterState(platform::Animator&, const platform::AnimationStateInfo&, int) {
    // Hashed here, once per entry, so the per-update call does no text work.
    boolId_ = platform::Animator::NameHash(BoolName);
}

void m_AnimatorBool_Range::OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                                         int) {
    const float t = stateInfo.NormalisedTime();
    // With Range 0.2 to 0.6, a time of 0.2 gives false, 0.4 true and 0.6 false.
    animator.SetBool(BoolId(), Range.min < t && t < Range.max);
}

void m_AnimatorBool_Range::OnExitState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    // Needed because a state left in the middle of the range had true written by its last update.
    animator.SetBool(BoolId(), false);
}

void m_AnimatorBool_Range::Describe(platform::TypeBuilder<m_AnimatorBool_Range>& t) {
    t.Field("BoolName", &m_AnimatorBool_Range::BoolName);
    t.Field("Range", &m_AnimatorBool_Range::Range);
}

}  // namespace game

using game::m_AnimatorBool_Range;
TAVREL_REGISTER_STATE_BEHAVIOUR(m_AnimatorBool_Range)
