#pragma once
// One end effector of the full-body solver (a hand): where it should go and
// how strongly. Plain record; scene key "leftHandEffector"/"rightHandEffector".
#include "platform/core/Object.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace platform {

struct IKEffector {
    Ref<Transform> target;        // unset: no target; not owned
    float positionWeight = 0.0f;  // 0..1, pull toward the target's position
    float rotationWeight = 0.0f;  // 0..1, turn toward the target's rotation
    static void Describe(TypeBuilder<IKEffector>& t);
};

}  // namespace platform
