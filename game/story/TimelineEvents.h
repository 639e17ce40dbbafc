#pragma once
// Cutscene mode for as long as this object is enabled. A timeline's
// activation track keeps the object active for the cutscene's span: becoming
// enabled shows or hides the skip button (SkipAble), enters cutscene mode and
// fires OnTimelineStart; becoming disabled hides the skip button, leaves
// cutscene mode and fires OnTimelineEnd. A skip only moves the director near
// the end, so the end still comes through here.
//
// Authoring: list the activation track of this object before an animation
// track on the player. Entering cutscene mode takes the player's controller
// away; the animation clip's own controller must be set after that, not
// before, or the player stands still for the cutscene.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneEvent.h"

namespace game {

class TimelineEvents : public platform::Component {
public:
    bool SkipAble = false;
    platform::SceneEvent<> OnTimelineStart;
    platform::SceneEvent<> OnTimelineEnd;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<TimelineEvents>& t);
};

}  // namespace game
