#pragma once
// Animation-state behaviour: sets a bool parameter on entering the state,
// on every update while it plays and on leaving it.
#include <string>

#include "platform/animation/StateBehaviour.h"

namespace game {

class m_AnimatorSetBool : public platform::StateBehaviour {
public:
    std::string BoolString = "StickToGround";
    bool BoolEnterValue = false;
    bool BoolUpdate = false;
    bool BoolExitValue = false;

    void OnEnterState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                      int layerIndex) override;
    void OnUpdateState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                       int layerIndex) override;
    void OnExitState(platform::Animator& animator, const platform::AnimationStateInfo& stateInfo,
                     int layerIndex) override;

    static void Describe(platform::TypeBuilder<m_AnimatorSetBool>& t);

private:
    int BoolId();
    int boolId_ = 0;  // hash of the name, taken on state entry (0: not yet)
};

}  // namespace game
