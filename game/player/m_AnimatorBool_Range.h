#pragma once
// Animation-state behaviour: keeps a bool parameter true only while the
// state's normalised time is inside Range (exclusive at both ends), and
// false once the state is left.
#include <string>

#include "game/core/MinMax.h"
#include "platform/animation/StateBehaviour.h"

namespace game {

class m_AnimatorBool_Range : public platform::StateBehaviour {
public:
    static constexpr MinMaxSliderAttribute RangeSlider{0.0f, 1.0f};
    std::string BoolName = "UseRootMotion";
    MinMax Range{0.0f, 1.0f};

    void OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                      int layerIndex) override;
    void OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                       int layerIndex) override;
    void OnExitState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                     int layerIndex) override;

    static void Describe(platform::TypeBuilder<m_AnimatorBool_Range>& t);

private:
    int BoolId();
    int boolId_ = 0;  // hash of the name, taken on state entry (0: not yet)
};

}  // namespace game
