#pragma once
// Animation-state behaviour: pushes the animated object's physics body while
// the state's normalised time is inside Range (exclusive at both ends).
// Direction is in the body's own frame; the body is fetched on state entry.
#include "game/core/MinMax.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsBody.h"

namespace game {

class m_Animator_Force : public platform::StateBehaviour {
public:
    static constexpr MinMaxSliderAttribute RangeSlider{0.0f, 1.0f};
    MinMax Range{0.0f, 1.0f};  // normalised-time window
    platform::ForceMode m_ForceMode = platform::ForceMode::Force;
    platform::Vector3 Direction{0.0f};  // body frame; units per m_ForceMode

    void OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                      int layerIndex) override;
    void OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                       int layerIndex) override;

    static void Describe(platform::TypeBuilder<m_Animator_Force>& t);

private:
    platform::Ref<platform::PhysicsBody> rigidbody_;
};

}  // namespace game
