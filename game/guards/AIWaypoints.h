#pragma once
// Patrol along a WayPointGenerator route: head for the current waypoint,
// wait there for its WaypointPatrolTimer, then the next, round and round.
// Stops for good once the vision cone has detected someone.
//
// A route with no waypoints is skipped (the guard stands), and a waypoint
// without a timer waits the timer's default; each said once.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace game {

class AIController;
class FieldOfView;
class WayPointGenerator;

class AIWaypoints : public platform::Component {
public:
    platform::Ref<WayPointGenerator> Waypoints;
    int currentwaypoint = 0;
    float distance = 0.0f;
    bool Stay = false;
    platform::Ref<AIController> controller;
    platform::Ref<FieldOfView> view;

    // One patrol step (the brain calls it each frame while nothing is detected).
    void Patrolling();

    void Start() override;

    static void Describe(platform::TypeBuilder<AIWaypoints>& t);

private:
    platform::Routine StayRoutine();
    void Fetch();
    bool warnedNoRoute_ = false;
    bool warnedNoTimer_ = false;
    bool fetched_ = false;
};

}  // namespace game
