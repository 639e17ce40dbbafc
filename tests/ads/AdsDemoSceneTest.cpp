// The framework's demo scene, run headless: it fetches the packed ad-ids
// file from its file:// address, applies it, and the scripted requests'
// decisions arrive as analytics events.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsTestSupport.h"
#include "platform/core/SceneLoading.h"

using namespace platform;
using adstest::AdsWorld;

namespace {

TEST(AdsDemoScene, FetchesTheIdsFileAppliesItAndRecordsTheDecisions) {
    AdsWorld w;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("AdsDemo", LoadMode::Replace, &problems), nullptr)
        << (problems.empty() ? "" : problems.front().ToString());
    ASSERT_TRUE(w.FramesUntil([] { return ads::AdsProvider::Is_JsonLoaded.Get(); }));
    EXPECT_EQ(ads::Adds::Instance()->PrefKey, ads::Adds::AdPrefKey::Max) << "the packed file says max";
    EXPECT_FLOAT_EQ(ads::ZebTimer::Instance()->TimeToEnd, 45.0f);
    EXPECT_FALSE(ads::AdsProvider::IdsMatched) << "the packed file brings a new interstitial id";
    w.world.Seconds(90.0);

    // Requests and the framework's answers, in order.
    std::vector<std::string> seen;
    for (const auto& e : w.capture.Events()) {
        if (e.service == "ads_test" && e.name == "request") seen.push_back("request:" + e.params[0].Text());
        else if (e.service == "ads_test") seen.push_back(e.name);
        else if (e.service == "firebase") seen.push_back(e.name);
    }
    const std::vector<std::string> expected = {
        "request:Interstitial_Ad",  // refused: the file's miss count of 1
        "request:Interstitial_Ad", "Inhouse_Ad_Shown", "ad_impression",
        "request:Rewarded_Ad", "reward_paid", "Inhouse_Ad_Shown", "ad_reward",
        "request:Pause", "request:Resume",  // app-open: the in-house view, no event
        "request:Interstitial_Ad_WithAdLoading", "Inhouse_Ad_Shown", "ad_impression",
        "request:Rate_Us", "request:Persistent_Interstitial_Ad", "Inhouse_Ad_Shown",
        "Timer_Ad", "Inhouse_Ad_Shown",
        "request:Interstitial_Ad", "Ad_Skiped_Due_To_Timer_Ad",
        "request:Interstitial_Ad", "Inhouse_Ad_Shown", "ad_impression"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
