#pragma once
// Named scene events that a timeline's event track calls: the track's target
// object carries this component, and each cue of the track names one of its
// entries. Listeners are bound in the scene file like any scene event, or
// added by code (cue.action.AddListener).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace platform {

struct TimelineCue {
    std::string name;
    SceneEvent<> action;
    static void Describe(TypeBuilder<TimelineCue>& t);
};

class TimelineCueReceiver final : public Component {
public:
    std::vector<TimelineCue> cues;
    static void Describe(TypeBuilder<TimelineCueReceiver>& t);

    // Index of the cue named `name`, or -1.
    int Find(const std::string& name) const;
    // Calls the cue's listeners; an index out of range does nothing.
    void Invoke(int index) const;
};

}  // namespace platform
