/*
 * Makes waitTimer settable by name through reflection, so each waypoint can have its own wait.
 */
#include "game/guards/WaypointPatrolTimer.h"
#include "platform/core/Reflection.h"

namespace game {

void WaypointPatrolTimer::Describe(platform::TypeBuilder<WaypointPatrolTimer>& t) {
    t.Field("waitTimer", &WaypointPatrolTimer::waitTimer);
}

}  // namespace game

using game::WaypointPatrolTimer;
TAVREL_REGISTER_COMPONENT(WaypointPatrolTimer)
