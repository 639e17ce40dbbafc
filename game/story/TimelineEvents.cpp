/*
 * Turns the enabling and disabling of one component into entering and leaving cutscene mode on the
 * shared manager, then tells the scene's listeners.
 */
#include "game/story/TimelineEvents.h"
#include "platform/core/Reflection.h"

#include "game/story/TimelineManager.h"

namespace game {

void TimelineEvents::OnEnable() {
    // With no manager registered the mode switch is skipped, but the event below still fires.
    if (TimelineManager* manager = TimelineManager::Instance().Get()) {
        manager->SkipButtonHandler(SkipAble);
        manager->isTimeLine(true);
    }
    // Invoked last, so listeners run with cutscene mode already on.
    OnTimelineStart.Invoke();
}

void TimelineEvents::OnDisable() {
    // The manager may already be gone when its scene is torn down.
    if (TimelineManager* manager = TimelineManager::Instance().Get()) {
        manager->SkipButtonHandler(false);
        manager->isTimeLine(false);
    }
    OnTimelineEnd.Invoke();
}

void TimelineEvents::Describe(platform::TypeBuilder<TimelineEvents>& t) {
    t.Field("SkipAble", &TimelineEvents::SkipAble);
    t.Field("OnTimelineStart", &TimelineEvents::OnTimelineStart);
    t.Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

}  // namespace game

using game::TimelineEvents;
TAVREL_REGISTER_COMPONENT(TimelineEvents)
