#pragma once
// The guarded level of the benchmarks: N guards from the Guard template
// walking square patrol routes in walled rooms (see guards_bench.cpp). With
// `drawn`, the floor and walls also carry meshes and renderers, as a level
// shown in a window does.
#include <string>

namespace bench {

inline constexpr float kRoom = 10.0f;      // each guard has a 10 m x 10 m room
inline constexpr float kDoorHalf = 1.0f;   // a 2 m door in the middle of each wall
inline constexpr float kRoute = 3.0f;      // the route's corners: +-3 m from the room's centre

inline std::string Vec(float x, float y, float z) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

inline std::string Box(const std::string& name, const std::string& layer, float x, float y, float z, float sx, float sy,
                       float sz, bool drawn = false) {
    return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": )" + Vec(x, y, z) +
           R"(, "components": [{"type": "BoxCollider", "size": )" + Vec(sx, sy, sz) + "}" +
           (drawn ? R"(, {"type": "Mesh", "size": )" + Vec(sx, sy, sz) + R"(}, {"type": "MeshRenderer", "color": [0.66, 0.64, 0.58, 1]})"
                  : std::string()) +
           "]},";
}

// Rooms on a side x side grid, room (0, 0) centred on the origin. Each room
// has a wall on its +x and +z sides, split by a door; the grid is closed on
// its -x and -z sides. The player stands 25 m outside the grid's -x, -z
// corner: beyond every cone.
inline std::string Level(int count, int side, bool drawn = false) {
    const float extent = side * kRoom;
    std::string s = R"({"objects": [)";
    s += R"({"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]},)";
    const float floorCentre = (extent - kRoom) * 0.5f - 15.0f;
    s += Box("Floor", "Ground", floorCentre, -0.5f, floorCentre, extent + 40.0f, 1.0f, extent + 40.0f, drawn);
    const float piece = kRoom * 0.5f - kDoorHalf;  // each side of a door
    const auto wallAlongZ = [&](float x, float zCentre, int n) {  // a wall at x, its door at zCentre
        s += Box("Wall" + std::to_string(n) + "a", "Wall", x, 1.5f, zCentre - kDoorHalf - piece * 0.5f, 0.3f, 3.0f, piece, drawn);
        s += Box("Wall" + std::to_string(n) + "b", "Wall", x, 1.5f, zCentre + kDoorHalf + piece * 0.5f, 0.3f, 3.0f, piece, drawn);
    };
    const auto wallAlongX = [&](float z, float xCentre, int n) {
        s += Box("Wall" + std::to_string(n) + "c", "Wall", xCentre - kDoorHalf - piece * 0.5f, 1.5f, z, piece, 3.0f, 0.3f, drawn);
        s += Box("Wall" + std::to_string(n) + "d", "Wall", xCentre + kDoorHalf + piece * 0.5f, 1.5f, z, piece, 3.0f, 0.3f, drawn);
    };
    int wall = 0;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const float x = c * kRoom, z = r * kRoom;
            wallAlongZ(x + kRoom * 0.5f, z, wall++);
            wallAlongX(z + kRoom * 0.5f, x, wall++);
            if (c == 0) wallAlongZ(x - kRoom * 0.5f, z, wall++);
            if (r == 0) wallAlongX(z - kRoom * 0.5f, x, wall++);
        }
    }
    s += R"({"name": "Player", "tag": "Player", "layer": "Player", "position": [-25, 0, -25], "components": [
        {"type": "PhysicsBody", "kinematic": true, "affectedByGravity": false},
        {"type": "CapsuleCollider", "center": [0, 1.0, 0], "radius": 0.3, "height": 1.8},
        {"type": "Animator", "controller": "Player"},
        {"type": "CharacterHealth", "IsPlayer": true},
        {"type": "CombatMechanics", "m_HitBox": "Player/HitBox", "layerMask": ["Enemy"]},
        {"type": "StealthKill", "TriggerTags": ["Guard"], "playerPos": [0, 0, -0.8]}],
      "children": [{"name": "HitBox", "position": [0, 1.2, 0],
        "components": [{"type": "HitBox", "BoxPosition": [0, 0, 0.6], "BoxSize": [0.3, 0.3, 0.4], "mask": ["Enemy"]}]}]},)";
    static constexpr float kCorner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < count; ++i) {
        const float x = (i % side) * kRoom, z = (i / side) * kRoom;
        const std::string id = std::to_string(i);
        std::string route;
        for (int k = 0; k < 4; ++k) {
            const std::string w = "W" + id + "_" + std::to_string(k);
            // Waits differ from guard to guard so they do not all turn on the same frame.
            const float wait = 0.3f + 0.1f * static_cast<float>((i + k) % 5);
            s += R"({"name": ")" + w + R"(", "position": )" + Vec(x + kCorner[k][0] * kRoute, 0, z + kCorner[k][1] * kRoute) +
                 R"(, "components": [{"type": "WaypointPatrolTimer", "waitTimer": )" + std::to_string(wait) + "}]},";
            route += (k ? ", \"" : "\"") + w + "\"";
        }
        s += R"({"name": "Route)" + id + R"(", "components": [{"type": "WayPointGenerator", "waypoints": [)" + route + "]}]},";
        s += R"({"template": "Guard", "name": "Guard)" + id + R"(", "position": )" + Vec(x - kRoute, 0, z - kRoute) +
             R"(, "overrides": {"": {"AIWaypoints": {"Waypoints": "Route)" + id + R"("}}}},)";
    }
    s.pop_back();  // the last comma
    return s + "]}";
}

}  // namespace bench
