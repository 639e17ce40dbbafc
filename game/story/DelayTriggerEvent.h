#pragma once
// A delayed scene event with an optional on-screen countdown.
//
// TriggerEvent(time): without TimerText, fires Events after `time` seconds
// of scaled time (on the next frame at the earliest). With TimerText, shows
// the text's object and counts down by the scaled frame time, showing the
// remaining seconds rounded to whole numbers ("F0": 3 until 2.5 s remain,
// then 2, 1, 0), then hides it and fires Events; a zero time fires within
// the call. While the time scale is 0 nothing moves. Each call runs its own
// countdown beside the others (they share the text).
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace game {

class DelayTriggerEvent : public platform::Component {
public:
    platform::SceneEvent<> Events;
    // Authored with the scene; no operation reads them.
    platform::Ref<platform::Transform> FocusPoint;
    bool foucsAuto = false;
    // Countdown display; optional.
    platform::Ref<platform::Text> TimerText;

    // `time`: seconds of scaled time.
    void TriggerEvent(float time);

    static void Describe(platform::TypeBuilder<DelayTriggerEvent>& t);

private:
    platform::Routine Countdown(float time);
};

}  // namespace game
