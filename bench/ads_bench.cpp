// The ad facade: one interstitial decision through the bridge
// (AdsManager::Interstitial_Ad) end to end, with fake networks that answer at
// once, on each path. The refused paths must not touch the heap; the counter
// is the benchmark binary's global operator new (bench/alloc_counter.cpp).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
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

class ReadyMax : public ads::AppLovinAdsManager {
public:
    long long shows = 0;
    bool IsInterstitialLoaded() override { return true; }
    void ShowInterstitial() override { benchmark::DoNotOptimize(++shows); }
};
class EmptyLevelPlay : public ads::LevelPlayAdsManager {
public:
    bool IsInterstitialLoaded() override { return false; }
};

enum Path { kShown, kRefusedAdsOff, kRefusedAlternation, kRefusedMissCount, kCooldownSkip };

void BM_InterstitialDecision(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    {
        Engine engine;
        bench::InstallServices(engine);
        ads::InstallAdsServices(engine);
        auto& root = SceneObject::Create("ZebAds");
        auto& adds = root.AddComponent<ads::Adds>();
        root.AddComponent<ads::ZebAnalytics>();
        auto& calling = root.AddComponent<ads::AddsCalling>();
        auto& timer = root.AddComponent<ads::ZebTimer>();
        root.AddComponent<ReadyMax>();
        root.AddComponent<EmptyLevelPlay>();
        root.AddComponent<ads::IH_AdsManager>();
        engine.Step(0.0);  // the Starts: the facade takes the adapters
        timer.StopTimer();
        adds.PrefKey = ads::Adds::AdPrefKey::Max;
        Prefs::SetInt("Show_Ads", path == kRefusedMissCount ? 0 : 1);
        if (path == kRefusedAdsOff) adds.DisableAds = ads::Adds::Status::Yes;
        if (path == kRefusedAlternation) adds.Ads = ads::Adds::AdsPercentage::P50;
        if (path == kCooldownSkip) timer.IsInCoolDown = true;

        const std::size_t before = bench::AllocationCount();
        for (auto _ : state) {
            // Keeps each decision on its path: an odd count makes the next one
            // even (refused); a miss count that never runs out.
            if (path == kRefusedAlternation) ads::AddsCalling::callCount = 1;
            if (path == kRefusedMissCount) ads::Adds::AdsMissCount = 1000;
            ads::AdsManager::Interstitial_Ad();
        }
        const std::size_t allocations = bench::AllocationCount() - before;
        state.counters["allocs_per_call"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        (void)calling;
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
