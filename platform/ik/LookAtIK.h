#pragma once
// Head look-at: state holder. `weight` 0..1 turns the head toward `target`
// (or toward `targetPosition` when no target is set); the component's enabled
// flag switches it. Headless runs solve nothing; the window front end may
// draw the effect.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace platform {

class LookAtIK final : public Component {
public:
    float weight = 0.0f;              // 0..1
    Ref<Transform> target;            // not owned
    Vector3 targetPosition{0.0f};     // world, used without a target
    static void Describe(TypeBuilder<LookAtIK>& t);
    // Where the head looks: the target's position, else targetPosition.
    Vector3 LookPosition() const;
};

}  // namespace platform
