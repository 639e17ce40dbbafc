#pragma once
// On the player: hands the character's animation to a timeline and back.
// While a cutscene runs the animator runs no controller of its own (so only
// the timeline's clips move the player) and the ground-adaptation IK is off;
// afterwards the animator gets back exactly the controller asset it ran when
// this handler was created.
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"

namespace platform {
class Collider;
class GrounderIK;
class PhysicsBody;
}  // namespace platform

namespace game {

class TimelineHandler : public platform::Component {
public:
    // true: the animator runs no controller and the grounder is off; false: both back.
    void IsTimeLine(bool timeline);

    const std::shared_ptr<platform::AnimatorController>& SavedController() const { return AnimatorController; }

    void Awake() override;

    static void Describe(platform::TypeBuilder<TimelineHandler>& t);

private:
    std::shared_ptr<platform::AnimatorController> AnimatorController;
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<platform::GrounderIK> grounder;
    // Looked up with the rest; nothing here moves them.
    platform::Ref<platform::Collider> collider;
    platform::Ref<platform::PhysicsBody> rigidbody;
};

}  // namespace game
