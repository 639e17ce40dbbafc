#pragma once
// Foot placement: state holder. `weight` 0..1 is how much the feet follow
// the ground; the component's enabled flag switches it. Headless runs solve
// nothing; the window front end may draw the effect.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class GrounderIK final : public Component {
public:
    float weight = 1.0f;  // 0..1
    static void Describe(TypeBuilder<GrounderIK>& t);
};

}  // namespace platform
