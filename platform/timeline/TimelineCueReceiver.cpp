/*
 * Registers the cue types for scene files and lets a director look up a cue by name once, then
 * fire it by index.
 */
#include "platform/timeline/TimelineCueReceiver.h"

namespace platform {

void TimelineCue::Describe(TypeBuilder<TimelineCue>& t) {
    t.Field("name", &TimelineCue::name).Field("action", &TimelineCue::action);
}
TAVREL_REGISTER_RECORD(TimelineCue)

void TimelineCueReceiver::Describe(TypeBuilder<TimelineCueReceiver>& t) { t.Field("cues", &TimelineCueReceiver::cues); }
TAVREL_REGISTER_COMPONENT(TimelineCueReceiver)

int TimelineCueReceiver::Find(const std::string& name) const {
    // If names repeat, the first entry wins.
    for (std::size_t i = 0; i < cues.size(); ++i)
        if (cues[i].name == name) return static_cast<int>(i);
    return -1;
}

void TimelineCueReceiver::Invoke(int index) const {
    // The sign is tested before the cast, so -1 from Find does nothing.
    if (index >= 0 && static_cast<std::size_t>(index) < cues.size()) cues[static_cast<std::size_t>(index)].action.Invoke();
}

}  // namespace platform
