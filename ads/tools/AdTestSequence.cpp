/*
 * Plays a list of timed ad requests and logs each one as an analytics event. Start launches Play,
 * which waits for the ad ids, takes that moment as time zero and hands each step to Run when it is
 * due. Run records the request and then dispatches it by name.
 */
#include "ads/tools/AdTestSequence.h"
#include "platform/core/Reflection.h"

#include "ads/core/AddIds.h"
#include "ads/core/AdsManager.h"
#include "ads/core/AdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsSink.h"

namespace ads {
namespace {

void Record(const std::string& name, std::vector<platform::AnalyticsParam> params) {
    platform::AnalyticsSink::Current().Deliver(platform::AnalyticsEvent{"ads_test", name, std::move(params)});
}

}  // namespace

void AdTestStep::Describe(platform::TypeBuilder<AdTestStep>& t) {
    t.Field("at", &AdTestStep::at);
    t.Field("request", &AdTestStep::request);
}

platform::Routine AdTestSequence::Play() {
    const double waitStart = platform::Time::UnscaledTime();
    // The wait ends on the first of three: ids processed, no remote address, or idsTimeout real
    // seconds gone by.
    co_await platform::Until([this, waitStart] {
        return AdsProvider::Is_JsonLoaded || AddIds::JsonLink.empty() ||
               platform::Time::UnscaledTime() - waitStart >= idsTimeout;
    });
    const double start = platform::Time::UnscaledTime();
    // Steps run in list order, unsorted, and one that is already due runs at once: with at 5 and
    // then 2, the second follows directly after the first. The list must not change while Play is
    // suspended, as step refers into it.
    for (const AdTestStep& step : steps) {
        const double due = start + step.at;
        if (platform::Time::UnscaledTime() < due) co_await platform::RealSeconds(due - platform::Time::UnscaledTime());
        Run(step, platform::Time::UnscaledTime() - start);
    }
}

void AdTestSequence::Run(const AdTestStep& step, double at) {
    // Recorded before the call, so the request stands ahead of the events it causes.
    Record("request", {{"request", step.request}, {"at", at}});
    const std::string& r = step.request;
    if (r == "Interstitial_Ad") AdsManager::Interstitial_Ad();
    else if (r == "Persistent_Interstitial_Ad") AdsManager::Persistent_Interstitial_Ad();
    else if (r == "Interstitial_Ad_WithAdLoading") AdsManager::Interstitial_Ad_WithAdLoading(1.0f, true);
    else if (r == "Rewarded_Ad") AdsManager::Rewarded_Ad([] { Record("reward_paid", {}); });
    else if (r == "Rate_Us") AdsManager::Rate_Us();
    else if (r == "MoreGames") AdsManager::MoreGames();
    else if (r == "Pause") platform::Engine::Current().ApplicationPause(true);
    else if (r == "Resume") platform::Engine::Current().ApplicationPause(false);
}

void AdTestSequence::Describe(platform::TypeBuilder<AdTestSequence>& t) {
    t.Field("steps", &AdTestSequence::steps);
    t.Field("idsTimeout", &AdTestSequence::idsTimeout);
}

TAVREL_REGISTER_RECORD(AdTestStep)
TAVREL_REGISTER_COMPONENT(AdTestSequence)

}  // namespace ads
