/*
 * Publishes the four life-stage events by name and registers the component type; the events are
 * fired by the inline overrides in the class.
 */
#include "game/story/EventTriggers.h"
#include "platform/core/Reflection.h"

namespace game {

void EventTriggers::Describe(platform::TypeBuilder<EventTriggers>& t) {
    t.Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent);
    t.Field("OnEnableEvent", &EventTriggers::OnEnableEvent);
    t.Field("OnStartEvent", &EventTriggers::OnStartEvent);
    t.Field("OnDisableEvents", &EventTriggers::OnDisableEvents);
}

}  // namespace game

using game::EventTriggers;
TAVREL_REGISTER_COMPONENT(EventTriggers)
