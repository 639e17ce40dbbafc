/*
 * Turns the waypoint list into line segments for drawing the route, and registers the component
 * together with its enum.
 */
#include "game/guards/WayPointGenerator.h"
#include "platform/core/Reflection.h"

namespace game {

void WayPointGenerator::GizmoLines(std::vector<Line>& out) const {
    out.clear();
    const std::size_t n = waypoints.size();
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const platform::Transform* a = waypoints[i].Get();
        const platform::Transform* b = waypoints[i + 1].Get();
        if (a && b) out.push_back({a->GetPosition(), b->GetPosition()});
    }
    // Three points give AB, BC and then CA; with two, a closing line would only retrace AB.
    if (n >= 3 && waypoints[n - 1].Get() && waypoints[0].Get())
        out.push_back({waypoints[n - 1]->GetPosition(), waypoints[0]->GetPosition()});
}

void WayPointGenerator::Describe(platform::TypeBuilder<WayPointGenerator>& t) {
    t.Field("type", &WayPointGenerator::type);
    t.Field("waypoints", &WayPointGenerator::waypoints);
}

}  // namespace game

using game::WayPointGenerator;
using WayPointType = game::WayPointGenerator::Type;
TAVREL_REGISTER_ENUM(WayPointType, {{"FollowWaypoints", WayPointType::FollowWaypoints}})
TAVREL_REGISTER_COMPONENT(WayPointGenerator)
