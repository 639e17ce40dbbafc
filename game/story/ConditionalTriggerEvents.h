#pragma once
// A plain relay: OnEvent() fires OnTriggerEvent. Lets one scene event reach
// a list of actions kept in one place.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"

namespace game {

class ConditionalTriggerEvents : public platform::Component {
public:
    platform::SceneEvent<> OnTriggerEvent;

    void OnEvent() { OnTriggerEvent.Invoke(); }

    static void Describe(platform::TypeBuilder<ConditionalTriggerEvents>& t);
};

}  // namespace game
