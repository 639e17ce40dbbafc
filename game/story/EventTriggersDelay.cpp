/*
 * Runs one delayed event per enable, with the pending wait's handle kept so that OnEnable can
 * replace it. With a delay of 2, enables at 0 s and 1 s fire once, at 3 s.
 */
#include "game/story/EventTriggersDelay.h"
#include "platform/core/Reflection.h"

namespace game {

void EventTriggersDelay::OnEnable() {
    StopRoutine(wait_);
    wait_ = StartRoutine(FireAfterDelay());
}

platform::Routine EventTriggersDelay::FireAfterDelay() {
    co_await platform::Seconds(EnableDelay);
    OnEnableEvent.Invoke();
}

void EventTriggersDelay::Describe(platform::TypeBuilder<EventTriggersDelay>& t) {
    t.Field("EnableDelay", &EventTriggersDelay::EnableDelay);
    t.Field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
}

}  // namespace game

using game::EventTriggersDelay;
TAVREL_REGISTER_COMPONENT(EventTriggersDelay)
