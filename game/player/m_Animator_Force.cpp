/*
 * Applies a force to the animated object's body during a chosen part of a state. Entry caches the
 * body that updates then use, so the object needs a PhysicsBody whenever an update falls inside
 * Range.
 */
#include "game/player/m_Animator_Force.h"
#include "platform/core/Reflection.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace game {

void m_Animator_Force::OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo&, int) {
    rigidbody_ = platform::Ref<platform::PhysicsBody>(animator.GetSceneObject().GetComponent<platform::PhysicsBody>());
}

void m_Animator_Force::OnUpdateState(platform::Animator&, const platform::AnimationStateInfo& stateInfo, int) {
    const float t = stateInfo.NormalisedTime();
    // With Range 0.2 to 0.5, a time of 0.2 returns here and 0.3 goes on to push.
    if (!(Range.min < t && t < Range.max)) return;
    platform::PhysicsBody& body = *rigidbody_;
    // Rotates Direction out of the body's frame: after a half turn about the vertical, (0, 0, 5)
    // pushes along (0, 0, -5).
    body.AddForce(body.GetTransform().GetRotation() * Direction, m_ForceMode);
}

void m_Animator_Force::Describe(platform::TypeBuilder<m_Animator_Force>& t) {
    t.Field("Range", &m_Animator_Force::Range);
    t.Field("m_ForceMode", &m_Animator_Force::m_ForceMode);
    t.Field("Direction", &m_Animator_Force::Direction);
}

}  // namespace game

using game::m_Animator_Force;
TAVREL_REGISTER_STATE_BEHAVIOUR(m_Animator_Force)
