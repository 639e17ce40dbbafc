// The ad facade: one interstitial decision through the bridge
// (AdsManager::Interstitial_Ad) end to end, with the real network adapters on
// the SDK simulators, on each path. On the shown path MAX has an interstitial
// ready and the profile makes its show do nothing, so the ad stays ready and
// every iteration takes the same path: readiness of both networks, impression
// counting, the timer, the show call and the adapter's show watch. The
// refused paths must not touch the heap; the counter is the benchmark
// binary's global operator new (bench/alloc_counter.cpp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
#include "ads/core/AdsProvider.h"
#include "ads/core/AdsServices.h"
#include "ads/core/ZebTimer.h"
#include "ads/engagement/ZebAnalytics.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/FirebaseAnalyticsSim.h"

using namespace platform;

namespace {

// MAX fills at once and its shows do nothing; LevelPlay never fills.
constexpr const char* kProfile = R"({
  "max": {"initLatency": {"min": 0.1, "max": 0.1}, "loadLatency": {"min": 0.1, "max": 0.1}, "fillRate": 1,
          "showDoesNothingRate": 1},
  "levelPlay": {"initLatency": {"min": 0.1, "max": 0.1}, "fillRate": 0}
})";

std::string WriteProfile() {
    char folder[] = "/tmp/tavrel-bench-XXXXXX";
    const char* made = mkdtemp(folder);
    const std::string path = std::string(made ? made : "/tmp") + "/networks.json";
    std::ofstream(path) << kProfile;
    return path;
}

enum Path { kShown, kRefusedAdsOff, kRefusedAlternation, kRefusedMissCount, kCooldownSkip };

void BM_InterstitialDecision(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    {
        Engine engine;
        const std::string profile = WriteProfile();
        bench::InstallServices(engine, {}, profile);
        ads::InstallAdsServices(engine);
        ads::AdsProvider::Is_JsonLoaded = true;
        auto& root = SceneObject::Create("ZebAds");
        auto& adds = root.AddComponent<ads::Adds>();
        root.AddComponent<ads::ZebAnalytics>();
        auto& calling = root.AddComponent<ads::AddsCalling>();
        auto& timer = root.AddComponent<ads::ZebTimer>();
        auto& max = root.AddComponent<ads::AppLovinAdsManager>();
        root.AddComponent<ads::LevelPlayAdsManager>();
        root.AddComponent<ads::IH_AdsManager>();
        engine.Step(0.0);  // the Starts: the facade takes the adapters
        timer.StopTimer();
        for (int i = 0; i < 600 && !max.IsInterstitialLoaded(); ++i) engine.Step(1.0 / 60.0);
        if (!max.IsInterstitialLoaded()) state.SkipWithError("the MAX interstitial never became ready");
        adds.PrefKey = ads::Adds::AdPrefKey::Max;
        Prefs::SetInt("Show_Ads", path == kRefusedMissCount ? 0 : 1);
        if (path == kRefusedAdsOff) adds.DisableAds = ads::Adds::Status::Yes;
        if (path == kRefusedAlternation) adds.Ads = ads::Adds::AdsPercentage::P50;
        if (path == kCooldownSkip) timer.IsInCoolDown = true;

        std::int64_t calls = 0;
        const std::size_t before = bench::AllocationCount();
        for (auto _ : state) {
            // Keeps each decision on its path: an odd count makes the next one
            // even (refused); a miss count that never runs out.
            if (path == kRefusedAlternation) ads::AddsCalling::callCount = 1;
            if (path == kRefusedMissCount) ads::Adds::AdsMissCount = 1000;
            ads::AdsManager::Interstitial_Ad();
            if (++calls % 4096 == 0) {
                // Lets the engine retire the stopped show watches.
                state.PauseTiming();
                engine.Step(0.0);
                state.ResumeTiming();
            }
        }
        const std::size_t allocations = bench::AllocationCount() - before;
        state.counters["allocs_per_call"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        (void)calling;
        std::remove(profile.c_str());
    }
}
BENCHMARK(BM_InterstitialDecision)
    ->Arg(kShown)
    ->Arg(kRefusedAdsOff)
    ->Arg(kRefusedAlternation)
    ->Arg(kRefusedMissCount)
    ->Arg(kCooldownSkip)
    ->ArgName("path");

}  // namespace
