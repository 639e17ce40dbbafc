// Camera brain and timeline director: the per-frame work of each, with the
// allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineCueReceiver.h"
#include "platform/timeline/TimelineDirector.h"

using namespace platform;

namespace {

// Both benchmarks build a scene in a fresh engine, run it past its first-time work, then time one
// update call per iteration with a fixed step of 1/60 s. The brain is driven through the camera
// service and the timeline through its director, so neither loop runs a whole engine frame. The
// allocation counter is read after the warm-up and its growth divided by a frame count kept by
// hand, which leaves setup out of allocs_per_frame. Setups that would make the figures meaningless
// are reported through SkipWithError.
constexpr float kFrame = 1.0f / 60.0f;

// N virtual cameras following moving targets (one an orbit camera with wall
// avoidance against a wall), the brain in a long blend between two of them.
void BM_CameraBrain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    bench::InstallServices(engine);
    engine.CreateScene("Bench");
    SceneObject& wall = SceneObject::Create("Wall");
    wall.GetTransform().SetPosition(Vector3(0, 1, -2));
    // Centred at z = -2 with a depth of 0.2, the box has its near face at z = -1.9. The target
    // moves between z = -0.5 and 0.5, so it stays on one side of the wall.
    wall.AddComponent<BoxCollider>().size = Vector3(10, 10, 0.2f);
    SceneObject& target = SceneObject::Create("Target");
    SceneObject& render = SceneObject::Create("Render");
    render.AddComponent<Camera>();
    auto& brain = render.AddComponent<CameraBrain>();
    // At 1/60 per update a blend of 1e6 takes about 60 million updates, so the timed loop should
    // end well before it does.
    brain.defaultBlend = CameraBlend(BlendStyle::EaseInOut, 1e6f);  // stays blending
    auto& orbit = SceneObject::Create("Orbit").AddComponent<OrbitCamera>();
    orbit.followTarget = Ref<Transform>(&target.GetTransform());
    orbit.avoidWalls = true;
    orbit.damping = Vector3(0.2f);
    orbit.priority = 10;
    orbit.headingAxis.inputValue = 0.3f;
    for (int i = 1; i < count; ++i) {
        auto& cam = SceneObject::Create("Cam" + std::to_string(i)).AddComponent<VirtualCamera>();
        cam.followTarget = Ref<Transform>(&target.GetTransform());
        cam.lookTarget = Ref<Transform>(&target.GetTransform());
        cam.targetOffset = Vector3(static_cast<float>(i), 2.0f, -4.0f);
        cam.damping = Vector3(0.5f, 0.3f, 0.8f);
        cam.lookDamping = 0.2f;
        cam.priority = i;  // all below the orbit camera
    }
    CameraService& service = CameraService::Of(engine);
    service.UpdateBrains(kFrame, kFrame);  // the orbit camera goes live (first camera: a cut)
    // Whichever camera is last in the service's list is raised above the orbit camera's 10. It has
    // to be a different camera from the orbit one, or there is nothing to blend to; with a count
    // of 1 the list has no other.
    auto* last = service.VirtualCameras().back();
    last->priority = 100;
    service.UpdateBrains(kFrame, kFrame);  // blend from the orbit camera to the last one
    if (!brain.IsBlending()) state.SkipWithError("the brain is not blending");
    float t = 0.0f;
    // Ten untimed updates inside the blend, so that one-off work of its first frames falls before
    // the allocation snapshot.
    for (int i = 0; i < 10; ++i) service.UpdateBrains(kFrame, kFrame);
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        t += kFrame;
        // The target runs round an ellipse, 1 wide in x and 0.5 in z, so the damped follow and
        // look never settle on a resting pose.
        target.GetTransform().SetPosition(Vector3(std::sin(t), 0.0f, std::cos(t) * 0.5f));
        service.UpdateBrains(kFrame, kFrame);
        benchmark::DoNotOptimize(brain.Output());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    // Checked again after the loop: had the blend finished midway, the later frames would have
    // measured a single live camera and lowered the average.
    if (!brain.IsBlending()) state.SkipWithError("the blend ended during the run");
}
// With 10 cameras the followers get priorities 1 to 9, just under the orbit camera's 10. A larger
// count needs a higher orbit priority for the first update to pick the orbit camera.
BENCHMARK(BM_CameraBrain)->Arg(10);

// A looping timeline of N tracks of every kind (activation, animation with
// curves, audio, cues, camera), evaluated frame by frame.
void BM_TimelineEvaluate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    bench::InstallServices(engine);
    engine.CreateScene("Bench");
    Json tracks = Json::array();
    auto& receiverObject = SceneObject::Create("Receiver");
    auto& receiver = receiverObject.AddComponent<TimelineCueReceiver>();
    receiver.cues.resize(1);
    // The name has to equal the "cue" text in the event tracks below, which is how a cue finds its
    // action.
    receiver.cues[0].name = "Beat";
    int beats = 0;
    receiver.cues[0].action.AddListener([&beats] { ++beats; });
    for (int i = 0; i < count; ++i) {
        // Names are unique because the tracks refer to their objects by name.
        const std::string name = "Obj" + std::to_string(i);
        SceneObject& go = SceneObject::Create(name);
        // The remainder picks the kind of track, so a count that is a multiple of 5 gives an equal
        // mix: 20 makes four of each.
        switch (i % 5) {
            case 0:
                // Active from 0.5 to 2.5 and from 3 to 4, so each pass has gaps and the object is
                // switched both ways.
                tracks.push_back({{"type", "activation"},
                                  {"target", name},
                                  {"clips", {{{"start", 0.5}, {"duration", 2}}, {{"start", 3}, {"duration", 1}}}}});
                break;
            case 1:
                go.AddComponent<Animator>();
                // Walk and Run meet at 2 s and fill the whole 4 s, while the curves move and turn
                // the same object, so this track has work on each frame.
                tracks.push_back(
                    {{"type", "animation"},
                     {"target", name},
                     {"clips", {{{"start", 0}, {"duration", 2}, {"state", "Walk"}}, {{"start", 2}, {"duration", 2}, {"state", "Run"}}}},
                     {"curves",
                      {{"position",
                        {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 2}, {"value", {0, 0, 3}}}, {{"time", 4}, {"value", {1, 0, 5}}}}},
                       {"rotation", {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 4}, {"value", {0, 180, 0}}}}}}}});
                break;
            case 2:
                // Off, so that the timeline's clip is what starts the source.
                go.AddComponent<AudioSource>().playOnAwake = false;
                tracks.push_back({{"type", "audio"},
                                  {"target", name},
                                  {"clips", {{{"start", 1}, {"duration", 1.5}, {"clip", "bench"}}}}});
                break;
            case 3:
                // These tracks share the one receiver and leave their own object unused. With 20
                // tracks, four of them fire two cues each, 8 beats per pass.
                tracks.push_back({{"type", "event"},
                                  {"target", "Receiver"},
                                  {"cues", {{{"time", 0.25}, {"cue", "Beat"}}, {{"time", 2.75}, {"cue", "Beat"}}}}});
                break;
            case 4:
                go.AddComponent<VirtualCamera>();
                tracks.push_back({{"type", "camera"},
                                  {"clips", {{{"start", 0}, {"duration", 1.5}, {"camera", name}}, {{"start", 2}, {"duration", 1}, {"camera", name}}}}});
                break;
        }
    }
    std::vector<LoadProblem> problems;
    auto asset = TimelineAsset::FromJson(Json{{"duration", 4}, {"tracks", tracks}}, "bench", problems);
    if (!asset) {
        state.SkipWithError("the timeline was refused");
        return;
    }
    auto& director = SceneObject::Create("Director").AddComponent<TimelineDirector>();
    // Looping lets the benchmark library choose any number of iterations; one pass is 4 s, or 240
    // frames.
    director.endAction = TimelineEndAction::Loop;
    director.Play(asset);
    // Asked after Play, once the director has been given the asset and can match its track targets
    // to scene objects.
    if (!director.BindingProblems().empty()) state.SkipWithError("binding problems");
    // 600 steps of 1/60 s make 10 s, two and a half passes of the 4 s timeline, so the wrap back
    // to the start has also happened before counting begins.
    for (int i = 0; i < 600; ++i) director.Advance(kFrame);  // two loops: every clip entered once
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        director.Advance(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    benchmark::DoNotOptimize(beats);
}
BENCHMARK(BM_TimelineEvaluate)->Arg(20);

}  // namespace
