// A whole frame of a guarded level: N guards from the Guard template walking
// square patrol routes (WayPointGenerator + WaypointPatrolTimer waypoints) in
// walled rooms, their vision cones stopping at the walls, on a navigation mesh
// built in memory from the walls at load, and the player standing out of
// sight. Measured: one steady engine Step at 60 fps after a warm-up long
// enough for every guard to be walking its route.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "ads/core/AdsServices.h"
#include "game/guards/AIWaypoints.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoading.h"
#include "platform/navigation/NavigationWorld.h"

using namespace platform;

namespace {

constexpr float kRoom = 10.0f;      // each guard has a 10 m x 10 m room
constexpr float kDoorHalf = 1.0f;   // a 2 m door in the middle of each wall
constexpr float kRoute = 3.0f;      // the route's corners: +-3 m from the room's centre

std::string Vec(float x, float y, float z) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

std::string Box(const std::string& name, const std::string& layer, float x, float y, float z, float sx, float sy,
                float sz) {
    return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": )" + Vec(x, y, z) +
           R"(, "components": [{"type": "BoxCollider", "size": )" + Vec(sx, sy, sz) + "}]},";
}

// Rooms on a side x side grid, room (0, 0) centred on the origin. Each room
// has a wall on its +x and +z sides, split by a door; the grid is closed on
// its -x and -z sides. The player stands 25 m outside the grid's -x, -z
// corner: beyond every cone.
std::string Level(int count, int side) {
    const float extent = side * kRoom;
    std::string s = R"({"objects": [)";
    s += R"({"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]},)";
    const float floorCentre = (extent - kRoom) * 0.5f - 15.0f;
    s += Box("Floor", "Ground", floorCentre, -0.5f, floorCentre, extent + 40.0f, 1.0f, extent + 40.0f);
    const float piece = kRoom * 0.5f - kDoorHalf;  // each side of a door
    const auto wallAlongZ = [&](float x, float zCentre, int n) {  // a wall at x, its door at zCentre
        s += Box("Wall" + std::to_string(n) + "a", "Wall", x, 1.5f, zCentre - kDoorHalf - piece * 0.5f, 0.3f, 3.0f, piece);
        s += Box("Wall" + std::to_string(n) + "b", "Wall", x, 1.5f, zCentre + kDoorHalf + piece * 0.5f, 0.3f, 3.0f, piece);
    };
    const auto wallAlongX = [&](float z, float xCentre, int n) {
        s += Box("Wall" + std::to_string(n) + "c", "Wall", xCentre - kDoorHalf - piece * 0.5f, 1.5f, z, piece, 3.0f, 0.3f);
        s += Box("Wall" + std::to_string(n) + "d", "Wall", xCentre + kDoorHalf + piece * 0.5f, 1.5f, z, piece, 3.0f, 0.3f);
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

void BM_GuardLevelFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    Engine engine;
    bench::InstallServices(engine);
    ads::InstallAdsServices(engine);
    Log::Enabled(false);  // the in-memory navigation build says so once; not part of the frame
    std::vector<LoadProblem> problems;
    Scene* scene = SceneLoading::LoadJson(Json::parse(Level(count, side)), "GuardLevel", LoadMode::Replace, &problems,
                                          "GuardLevel.scene.json");
    Log::Enabled(true);
    if (!scene || !problems.empty()) {
        state.SkipWithError(problems.empty() ? "the level did not load" : problems.front().ToString().c_str());
        return;
    }
    if (!NavigationWorld::Of(engine).MeshOf(*scene)) {
        state.SkipWithError("the level has no navigation mesh");
        return;
    }
    constexpr double kFrame = 1.0 / 60.0;
    for (int i = 0; i < 300; ++i) engine.Step(kFrame);  // starts, paths, first waits done: all patrolling

    const std::vector<game::AIWaypoints*> patrols = engine.FindAll<game::AIWaypoints>();
    std::vector<int> waypointBefore;
    for (const game::AIWaypoints* p : patrols) waypointBefore.push_back(p->currentwaypoint);
    const std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) engine.Step(kFrame);
    const std::size_t allocations = bench::AllocationCount() - allocationsBefore;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["us_per_guard"] =
        benchmark::Counter(frames * count / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // That they do patrol: guards that reached another waypoint while measured.
    int advanced = 0;
    for (std::size_t i = 0; i < patrols.size(); ++i) advanced += patrols[i]->currentwaypoint != waypointBefore[i] ? 1 : 0;
    state.counters["guards_advanced"] = advanced;
}
BENCHMARK(BM_GuardLevelFrame)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
