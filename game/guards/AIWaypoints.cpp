/*
 * Feeds a route to the guard by writing one waypoint at a time into AIController::target.
 * Patrolling measures the distance and, on arrival, sets Stay and starts StayRoutine, which waits,
 * moves the index on and clears Stay. While Stay is set Patrolling returns early, so the index
 * does not change under the wait.
 */
#include "game/guards/AIWaypoints.h"
#include "platform/core/Reflection.h"

#include "game/guards/AIController.h"
#include "game/guards/FieldOfView.h"
#include "game/guards/WayPointGenerator.h"
#include "game/guards/WaypointPatrolTimer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace game {

void AIWaypoints::Start() { Fetch(); }

// Called from both Start and Patrolling, so the references are ready even if the brain patrols
// before this Start has run. It looks once; a component added later is not picked up.
void AIWaypoints::Fetch() {
    if (fetched_) return;
    fetched_ = true;
    controller = platform::Ref<AIController>(GetSceneObject().GetComponent<AIController>());
    view = platform::Ref<FieldOfView>(GetSceneObject().GetComponent<FieldOfView>());
}

void AIWaypoints::Patrolling() {
    Fetch();
    FieldOfView* fov = view.Get();
    if ((fov && fov->Detect) || Stay) return;
    AIController* brain = controller.Get();
    WayPointGenerator* route = Waypoints.Get();
    const int count = route ? static_cast<int>(route->waypoints.size()) : 0;
    if (!brain || count == 0) {
        if (!warnedNoRoute_) {
            warnedNoRoute_ = true;
            platform::Log::Warning("AIWaypoints on \"" + GetSceneObject().GetName() +
                                   "\" has no patrol route with waypoints: the route is skipped");
        }
        return;
    }
    // Covers an authored index out of range as well as a route that has shrunk since the last
    // call.
    if (currentwaypoint < 0 || currentwaypoint >= count) currentwaypoint = 0;
    platform::Transform* point = route->waypoints[static_cast<std::size_t>(currentwaypoint)].Get();
    if (!point) {
        // A destroyed waypoint is passed over.
        currentwaypoint = (currentwaypoint + 1) % count;
        return;
    }
    if (brain->target.Get() != point) brain->target = platform::Ref<platform::Transform>(point);
    distance = glm::distance(GetTransform().GetPosition(), point->GetPosition());
    // Uses the brain's own stopping distance, the same value the agent halts at, so a guard that
    // stops at the point can also count as arrived.
    if (distance <= brain->StoppingDistance) {
        // Set before the routine starts, so later frames cannot start a second one and skip a
        // waypoint.
        Stay = true;
        StartRoutine(StayRoutine());
    }
}

platform::Routine AIWaypoints::StayRoutine() {
    float wait = WaypointPatrolTimer::kDefaultWait;
    WayPointGenerator* route = Waypoints.Get();
    const int count = route ? static_cast<int>(route->waypoints.size()) : 0;
    if (currentwaypoint < count) {
        if (platform::Transform* point = route->waypoints[static_cast<std::size_t>(currentwaypoint)].Get()) {
            if (auto* timer = point->GetSceneObject().GetComponent<WaypointPatrolTimer>()) {
                wait = timer->waitTimer;
            } else if (!warnedNoTimer_) {
                warnedNoTimer_ = true;
                platform::Log::Warning("Waypoint \"" + point->GetSceneObject().GetName() +
                                       "\" has no WaypointPatrolTimer: the guard waits the default time");
            }
        }
    }
    co_await platform::Seconds(wait);
    // Looked up again because the route may have changed or gone during the wait. The index wraps:
    // with 4 waypoints, 3 is followed by 0; an empty route resets it to 0.
    route = Waypoints.Get();
    const int now = route ? static_cast<int>(route->waypoints.size()) : 0;
    currentwaypoint = now > 0 ? (currentwaypoint + 1) % now : 0;
    Stay = false;
}

void AIWaypoints::Describe(platform::TypeBuilder<AIWaypoints>& t) {
    t.Field("Waypoints", &AIWaypoints::Waypoints);
    t.Field("currentwaypoint", &AIWaypoints::currentwaypoint);
    t.Method("Patrolling", &AIWaypoints::Patrolling);
}

}  // namespace game

using game::AIWaypoints;
TAVREL_REGISTER_COMPONENT(AIWaypoints)
