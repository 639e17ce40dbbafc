/*
 * Lends the character's animator to a timeline by emptying its controller slot, and later refills
 * the slot with the controller remembered at Awake, switching the grounding IK the opposite way.
 */
#include "game/story/TimelineHandler.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/ik/GrounderIK.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

void TimelineHandler::Awake() {
    platform::SceneObject& self = GetSceneObject();
    m_Animator = self.GetComponent<platform::Animator>();
    // Taken while the slot is still filled. IsTimeLine(true) empties it, so this shared pointer is
    // what there is to put back.
    if (m_Animator) AnimatorController = m_Animator->runtimeAnimatorController;
    grounder = self.GetComponent<platform::GrounderIK>();
    collider = self.GetComponent<platform::Collider>();
    rigidbody = self.GetComponent<platform::PhysicsBody>();
}

void TimelineHandler::IsTimeLine(bool timeline) {
    if (platform::Animator* animator = m_Animator.Get()) {
        if (timeline) {
            // The animator's next update finds the slot changed and drops its layers and parameter
            // values, so after the cutscene it starts again from the controller's defaults.
            animator->runtimeAnimatorController.reset();
        } else {
            animator->runtimeAnimatorController = AnimatorController;
        }
    }
    // The grounder may also sit on a child of the character (a rig object).
    platform::GrounderIK* ground = grounder.Get();
    if (!ground) ground = GetSceneObject().GetInChildren<platform::GrounderIK>(true);
    if (ground) ground->SetEnabled(!timeline);
}

void TimelineHandler::Describe(platform::TypeBuilder<TimelineHandler>& t) {
    t.Method("IsTimeLine", &TimelineHandler::IsTimeLine);
}

}  // namespace game

using game::TimelineHandler;
TAVREL_REGISTER_COMPONENT(TimelineHandler)
