#pragma once
// A tag-filtered trigger volume: fires OnTriggerEnterEvent when a collider
// whose object carries one of TriggerTags enters, OnTriggerExitEvent when it
// leaves. The tag list is walked in order and the event fires once per
// matching entry, so a tag listed twice fires twice. On leaving, a context
// action (ButtonEventsAssign) on the same object loses its button.
//
// Base of the takedown volume and the key-card pickup. The engine calls the
// handlers (they are public overrides, as every life-cycle call is);
// subclasses extend them and call these versions for the base behaviour.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"

namespace game {

class TriggerEvents : public platform::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    platform::SceneEvent<> OnTriggerEnterEvent;
    platform::SceneEvent<> OnTriggerExitEvent;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    static void Describe(platform::TypeBuilder<TriggerEvents>& t);

protected:
    // True when the object of `other` is tagged exactly `tag`.
    static bool CheckTags(const platform::Collider& other, const std::string& tag);
};

}  // namespace game
