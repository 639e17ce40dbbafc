// Drawing: the snapshot extraction of a 20-guard level (time and heap
// allocations per steady frame) and whole frames drawn at 1280 x 720 on the
// offscreen GLES context (Mesa's software rasteriser on a machine without a
// GPU): the campaign's largest level under the main scene's HUD, and the
// guarded level with its vision cones; the interface of the menu scenes.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <memory>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "GuardLevel.h"
#include "ads/core/AdsServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoading.h"
#include "platform/os/Device.h"
#include "platform/render/RenderExtract.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/gles/OffscreenGl.h"

using namespace platform;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// An engine with the 20-guard level (walls drawn) and a camera over it.
std::unique_ptr<Engine> GuardLevel(int guards) {
    auto engine = std::make_unique<Engine>();
    bench::InstallServices(*engine);
    ads::InstallAdsServices(*engine);
    engine->Service<Device>().SetScreenSize(kWidth, kHeight);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(guards))));
    Json level = Json::parse(bench::Level(guards, side, true));
    level["objects"].push_back(Json::parse(R"({"name": "Camera", "tag": "MainCamera", "position": [20, 30, -20],
        "rotation": [50, -30, 0], "components": [{"type": "Camera", "verticalFov": 60}]})"));
    level["objects"].push_back(Json::parse(R"({"name": "Sun", "rotation": [55, 35, 0], "components": [{"type": "DirectionalLight"}]})"));
    Log::Enabled(false);
    std::vector<LoadProblem> problems;
    Scene* scene = SceneLoading::LoadJson(level, "GuardLevel", LoadMode::Replace, &problems, "GuardLevel.scene.json");
    Log::Enabled(true);
    if (!scene || !problems.empty()) return nullptr;
    for (int i = 0; i < 300; ++i) engine->Step(1.0 / 60.0);  // every guard patrolling
    return engine;
}

void BM_ExtractGuardLevel(benchmark::State& state) {
    auto engine = GuardLevel(static_cast<int>(state.range(0)));
    if (!engine) {
        state.SkipWithError("the level did not load");
        return;
    }
    RenderExtractor extractor;
    RenderSnapshot snapshot;
    for (int i = 0; i < 3; ++i) extractor.Extract(*engine, kWidth, kHeight, snapshot);  // storage at its size
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        extractor.Extract(*engine, kWidth, kHeight, snapshot);
        benchmark::DoNotOptimize(snapshot.draws.data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(snapshot.draws.size());
    state.counters["cones"] = static_cast<double>(snapshot.dynamics.size());
}
BENCHMARK(BM_ExtractGuardLevel)->Arg(20)->Unit(benchmark::kMicrosecond);

// The interface of a menu scene (background bars, rounded buttons with labels
// and glyphs, greyed-out entries and their marks): time and heap allocations of
// its extraction per steady frame, texts as faint boxes (no text layout).
void BM_ExtractMenuInterface(benchmark::State& state) {
    static const char* kScenes[] = {"MainMenu", "ActivitySelection"};
    const char* name = kScenes[state.range(0)];
    Engine engine;
    bench::InstallServices(engine);
    ads::InstallAdsServices(engine);
    engine.Service<Device>().SetScreenSize(kWidth, kHeight);
    Log::Enabled(false);
    const bool loaded = SceneLoading::LoadNow(name, LoadMode::Replace, nullptr);
    for (int i = 0; loaded && i < 120; ++i) engine.Step(1.0 / 60.0);
    Log::Enabled(true);
    if (!loaded) {
        state.SkipWithError("the menu scene did not load");
        return;
    }
    RenderExtractor extractor;
    RenderSnapshot snapshot;
    for (int i = 0; i < 3; ++i) extractor.Extract(engine, kWidth, kHeight, snapshot);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        extractor.Extract(engine, kWidth, kHeight, snapshot);
        benchmark::DoNotOptimize(snapshot.quads.data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["ui_quads"] = static_cast<double>(snapshot.quads.size());
    state.SetLabel(name);
}
BENCHMARK(BM_ExtractMenuInterface)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Draws the engine's frame again and again (the scene stands still: the
// cost of drawing, not of playing), waiting for the rasteriser each time.
void DrawFrames(benchmark::State& state, Engine& engine) {
    gles::OffscreenGl context;
    std::string error;
    if (!context.Create(kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetLabel(gles::DescribeContext());
    gles::GlesRenderer renderer;
    renderer.SetTarget(context.Framebuffer());
    RenderExtractor extractor;
    RenderSnapshot snapshot;
    extractor.Extract(engine, kWidth, kHeight, snapshot);
    renderer.Render(snapshot);  // programs and buffers made
    glFinish();
    for (auto _ : state) {
        extractor.Extract(engine, kWidth, kHeight, snapshot);
        renderer.Render(snapshot);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["ui_items"] = static_cast<double>(snapshot.ui.size());
}

void BM_RenderLargestLevel(benchmark::State& state) {
    Engine engine;
    bench::InstallServices(engine);
    ads::InstallAdsServices(engine);
    engine.Service<Device>().SetScreenSize(kWidth, kHeight);
    Log::Enabled(false);
    const bool loaded = SceneLoading::LoadNow("Main", LoadMode::Replace, nullptr) &&
                        SceneLoading::LoadNow("SecurityWing", LoadMode::Additive, nullptr);
    for (int i = 0; i < 420 && loaded; ++i) engine.Step(1.0 / 60.0);  // past the loading cover
    // Main opens the first level itself; the security wing is the one measured.
    if (Scene* first = engine.FindScene("CellBlock")) engine.UnloadScene(*first);
    engine.Step(1.0 / 60.0);
    Log::Enabled(true);
    if (!loaded) {
        state.SkipWithError("Main and SecurityWing did not load");
        return;
    }
    DrawFrames(state, engine);
}
BENCHMARK(BM_RenderLargestLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderGuardLevel(benchmark::State& state) {
    auto engine = GuardLevel(static_cast<int>(state.range(0)));
    if (!engine) {
        state.SkipWithError("the level did not load");
        return;
    }
    DrawFrames(state, *engine);
}
BENCHMARK(BM_RenderGuardLevel)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
