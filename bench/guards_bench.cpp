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
#include "GuardLevel.h"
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

void BM_GuardLevelFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    Engine engine;
    bench::InstallServices(engine);
    ads::InstallAdsServices(engine);
    Log::Enabled(false);  // the in-memory navigation build says so once; not part of the frame
    std::vector<LoadProblem> problems;
    Scene* scene = SceneLoading::LoadJson(Json::parse(bench::Level(count, side)), "GuardLevel", LoadMode::Replace, &problems,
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
