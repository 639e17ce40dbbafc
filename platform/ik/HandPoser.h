#pragma once
// Finger pose of one hand: state holder. While enabled the hand copies the
// pose of `poseRoot` (a transform hierarchy laid out like the hand); the
// window front end may draw it. Headless runs keep the values only.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace platform {

class HandPoser final : public Component {
public:
    Ref<Transform> poseRoot;  // unset: no pose; not owned
    static void Describe(TypeBuilder<HandPoser>& t);
};

}  // namespace platform
