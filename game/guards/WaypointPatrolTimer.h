#pragma once
// How long a guard waits on this waypoint before heading for the next.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace game {

class WaypointPatrolTimer : public platform::Component {
public:
    static constexpr float kDefaultWait = 2.0f;
    float waitTimer = kDefaultWait;  // seconds

    static void Describe(platform::TypeBuilder<WaypointPatrolTimer>& t);
};

}  // namespace game
