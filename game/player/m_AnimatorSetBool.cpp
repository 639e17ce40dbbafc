/*
 * Writes a separately configured value to one bool parameter at each phase of a state: entry,
 * update and exit. The three callbacks share the hash cached in boolId_, which entry renews.
 */
#include "game/player/m_AnimatorSetBool.h"
#include "platform/core/Reflection.h"

#include "platform/animation/Animator.h"

namespace game {

int m_AnimatorSetBool::BoolId() {
    // Covers an update or exit that comes before any entry, when the cache is still 0.
    if (boolId_ == 0) boolId_ = platform::Animator::NameHash(BoolString);
    return boolId_;
}

void m_AnimatorSetBool::OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    // Hashed here, once per entry, so the per-update call does no text work.
    boolId_ = platform::Animator::NameHash(BoolString);
    // Holds until the first update, which writes BoolUpdate over it.
    animator.SetBool(boolId_, BoolEnterValue);
}

void m_AnimatorSetBool::OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    // Repeated on every update, so a value set elsewhere in between does not last while the state
    // plays.
    animator.SetBool(BoolId(), BoolUpdate);
}

void m_AnimatorSetBool::OnExitState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    // This value remains after the state, until something else writes the parameter.
    animator.SetBool(BoolId(), BoolExitValue);
}

void m_AnimatorSetBool::Describe(platform::TypeBuilder<m_AnimatorSetBool>& t) {
    t.Field("BoolString", &m_AnimatorSetBool::BoolString);
    t.Field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue);
    t.Field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate);
    t.Field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
}

}  // namespace game

using game::m_AnimatorSetBool;
TAVREL_REGISTER_STATE_BEHAVIOUR(m_AnimatorSetBool)
