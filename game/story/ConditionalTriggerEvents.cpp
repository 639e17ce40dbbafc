/*
 * Describes the relay's event and its one method to reflection, so that scene data can fill and
 * call them.
 */
#include "game/story/ConditionalTriggerEvents.h"
#include "platform/core/Reflection.h"

namespace game {

void ConditionalTriggerEvents::Describe(platform::TypeBuilder<ConditionalTriggerEvents>& t) {
    t.Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent);
    t.Method("OnEvent", &ConditionalTriggerEvents::OnEvent);
}

}  // namespace game

using game::ConditionalTriggerEvents;
TAVREL_REGISTER_COMPONENT(ConditionalTriggerEvents)
