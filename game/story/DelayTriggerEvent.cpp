/*
 * Runs a delayed event as a coroutine, either as one plain wait or as a loop that updates a text
 * every frame. All countdown state lives in the coroutine, so calls do not disturb each other's
 * time.
 */
#include "game/story/DelayTriggerEvent.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/math/NumberFormat.h"

namespace game {

void DelayTriggerEvent::TriggerEvent(float time) { StartRoutine(Countdown(time)); }

platform::Routine DelayTriggerEvent::Countdown(float time) {
    if (!TimerText.WasSet()) {
        co_await platform::Seconds(time);
        Events.Invoke();
        co_return;
    }
    float timer = time;
    while (!platform::Approximately(timer, 0.0f)) {
        // Resolved again on each pass, because the loop is suspended for a frame in between.
        platform::Text& text = *TimerText;
        text.GetSceneObject().SetActive(true);
        // MoveTowards stops at the target, so the loop can end on zero: 0.05 s left and a 0.1 s
        // frame give 0, not -0.05.
        timer = platform::MoveTowards(timer, 0.0f, platform::Time::DeltaTime());
        text.SetText(platform::FormatFixed(timer, 0));
        co_await platform::NextFrame();
    }
    TimerText->GetSceneObject().SetActive(false);
    Events.Invoke();
}

void DelayTriggerEvent::Describe(platform::TypeBuilder<DelayTriggerEvent>& t) {
    t.Field("Events", &DelayTriggerEvent::Events);
    t.Field("FocusPoint", &DelayTriggerEvent::FocusPoint);
    t.Field("foucsAuto", &DelayTriggerEvent::foucsAuto);
    t.Field("TimerText", &DelayTriggerEvent::TimerText);
    t.Method("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

}  // namespace game

using game::DelayTriggerEvent;
TAVREL_REGISTER_COMPONENT(DelayTriggerEvent)
