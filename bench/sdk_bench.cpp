// Mediation SDK simulators: an idle frame (ads loaded, banners waiting for
// their refresh, nothing due) and the readiness question the facade asks.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "platform/core/Engine.h"
#include "platform/sdk/MediationSdkSim.h"

using namespace platform;

namespace {

// Initialised, an interstitial and a rewarded ad loaded, a banner shown.
MaxSdkSim& ReadySim(Engine& engine) {
    bench::InstallServices(engine);
    MaxSdkSim& sim = engine.Service<MaxSdkSim>();
    sim.Initialise("bench-key");
    for (int i = 0; i < 300; ++i) engine.Step(1.0 / 60.0);
    sim.LoadAd(AdFormat::Interstitial, "inter");
    sim.LoadAd(AdFormat::Rewarded, "rv");
    sim.CreateBanner("banner", BannerSize::Phone, BannerPosition::TopCenter);
    sim.ShowBanner("banner");
    for (int i = 0; i < 300; ++i) engine.Step(1.0 / 60.0);
    return sim;
}

void BM_MediationSimIdleFrame(benchmark::State& state) {
    Engine engine;
    MaxSdkSim& sim = ReadySim(engine);
    if (sim.QueuedCount() == 0) state.SkipWithError("nothing queued: the frame would be trivially idle");
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        sim.OnFrameStart(1.0f / 60.0f);  // the engine clock stands still: nothing comes due
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_MediationSimIdleFrame);

void BM_MediationSimIsReady(benchmark::State& state) {
    Engine engine;
    MaxSdkSim& sim = ReadySim(engine);
    if (!sim.IsReady("inter")) state.SkipWithError("the interstitial did not load");
    const std::size_t before = bench::AllocationCount();
    std::int64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim.IsReady("inter"));
        ++calls;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(calls);
}
BENCHMARK(BM_MediationSimIsReady);

}  // namespace
