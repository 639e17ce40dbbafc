#pragma once
// A patrol route: an ordered list of waypoint transforms, walked in order
// and round again. Each waypoint carries a WaypointPatrolTimer.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace game {

class WayPointGenerator : public platform::Component {
public:
    enum class Type { FollowWaypoints = 0 };

    Type type = Type::FollowWaypoints;
    std::vector<platform::Ref<platform::Transform>> waypoints;

    // What the editor draws for the route: a sphere per waypoint and lines
    // between consecutive ones, closed from last to first with 3 or more.
    static constexpr float kGizmoRadius = 2.0f;
    static constexpr platform::Color kSphereColor{0.0f, 1.0f, 1.0f, 0.3f};
    static constexpr platform::Color kLineColor = platform::Color::Green();
    struct Line {
        platform::Vector3 from;
        platform::Vector3 to;
    };
    // Fills `out` (cleared first) with the route's lines.
    void GizmoLines(std::vector<Line>& out) const;

    static void Describe(platform::TypeBuilder<WayPointGenerator>& t);
};

}  // namespace game
