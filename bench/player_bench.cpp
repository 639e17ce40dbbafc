// A frame of player-like characters: input, locomotion (ground rays, forward
// probe, parameters), the animator with root motion, and the physics step.
// Each character is the Player template, walking in a circle on one floor.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"

using namespace platform;

namespace {

void BM_PlayerFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    bench::InstallServices(engine);
    engine.CreateScene("Bench");
    SceneObject& floor = SceneObject::Create("Floor");
    floor.SetLayer(LayerMask::NameToLayer("Ground"));
    floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>().size = Vector3(400.0f, 1.0f, 400.0f);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        // 8 m apart: each walks a circle of about 2.5 m radius on its own patch.
        const Vector3 at(static_cast<float>(i % side) * 8.0f, 0.0f, static_cast<float>(i / side) * 8.0f);
        if (!SceneLoader::CopyTemplate("Player", at, kQuaternionIdentity)) {
            state.SkipWithError("the Player template did not load");
            return;
        }
    }
    Input::SetAxis("Vertical", 1.0f);
    Input::SetAxis("Horizontal", 0.3f);
    constexpr double kFrame = 1.0 / 60.0;
    for (int i = 0; i < 120; ++i) engine.Step(kFrame);  // starts, first contacts, full speed

    const std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) engine.Step(kFrame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_character"] =
        benchmark::Counter(frames * count / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocationsBefore) / frames;
}
BENCHMARK(BM_PlayerFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
