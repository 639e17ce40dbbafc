#pragma once
// A 20 x 20 floor (top at y = 0) split by a wall along x from -6 to 6 at z = 0,
// so walking from z = -5 to z = +5 means going round one of its ends.
#include <string>

namespace navtest {

inline std::string WallLevel(const std::string& extraObjects = "") {
    return std::string(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [12, 2, 0.5]}]},
        {"name": "Ball", "position": [0, 0.5, 8], "components": [{"type": "SphereCollider", "radius": 0.5},
                                                                 {"type": "PhysicsBody"}]},
        {"name": "Zone", "position": [-8, 1, -8], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]})") +
           extraObjects + "]}";
}

inline std::string Walker(const std::string& fields, const char* position = "[0, 0, -5]") {
    return std::string(R"(, {"name": "Walker", "position": )") + position +
           R"(, "components": [{"type": "NavigationAgent")" + (fields.empty() ? "" : ", " + fields) + "}]}";
}

}  // namespace navtest
