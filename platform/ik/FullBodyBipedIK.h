#pragma once
// Full-body biped IK: state holder for the hand effectors. Headless runs
// solve nothing; the window front end may draw the effect (hands pulled
// toward their targets by the weights) from these values.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ik/IKEffector.h"

namespace platform {

class FullBodyBipedIK final : public Component {
public:
    IKEffector leftHandEffector;
    IKEffector rightHandEffector;
    static void Describe(TypeBuilder<FullBodyBipedIK>& t);
};

}  // namespace platform
