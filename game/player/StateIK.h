#pragma once
// Hand IK for an action: puts the character's hands on scene targets through
// the full-body solver's hand effectors and switches the finger posers.
// Normally the action trigger switches it (SetIk); with
// HandleFromActionTrigger false, enabling and disabling the component does.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/HandPoser.h"

namespace game {

class StateIK : public platform::Component {
public:
    bool HandleFromActionTrigger = true;
    platform::Ref<platform::FullBodyBipedIK> Body;  // the character's solver (scene)
    bool EffectPostion = true;    // drive the hand effectors' position weights
    bool EffectRotation = false;  // drive their rotation weights
    platform::Ref<platform::Transform> RightHand;  // optional hand targets
    platform::Ref<platform::Transform> LeftHand;
    platform::Ref<platform::HandPoser> RightHandPoser;  // optional finger posers
    platform::Ref<platform::HandPoser> LeftHandPoser;
    platform::Ref<platform::Transform> RightHandPoseTransfrom;  // pose roots for the posers
    platform::Ref<platform::Transform> LeftHandPoseTransForm;

    // true: hands on their targets (weights 1), posers on; false: weights 0, posers off.
    void SetIk(bool status);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<StateIK>& t);
};

}  // namespace game
