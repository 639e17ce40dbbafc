// The framework's demo scene, run headless on the shipped network profiles:
// it fetches the packed ad-ids file from its file:// address, applies it, and
// plays its scripted requests against both simulated networks.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsTestSupport.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/tools/AdTestSequence.h"
#include "platform/core/Assets.h"
#include "ads/engagement/StoreLinks.h"
#include "ads/inhouse/CrossPromoController.h"
#include "ads/inhouse/Utils.h"
#include "platform/core/SceneLoading.h"
#include "platform/video/VideoPlayback.h"

#include <cstdlib>
#include <set>

using namespace platform;
using adstest::AdsWorld;

namespace {

// Totals of one demo run, built from the captured analytics events alone, so the tests need no
// hooks inside the scene.
struct DemoRun {
    int requests = 0;
    int rewardedRequests = 0;
    int rewardsPaid = 0;
    int fallbacks = 0;
    int decisions = 0;  // the facade's own "ad_impression" (no parameters)
    int networkRevenue = 0;
    bool decisionBeforeAnyRequest = false;
};

// Reads the events in the order they were captured. That order matters for
// decisionBeforeAnyRequest, which compares a decision with the requests counted so far.
DemoRun Summarise(const AnalyticsCapture& capture) {
    DemoRun run;
    for (const auto& e : capture.Events()) {
        if (e.service == "ads_test" && e.name == "request") {
            ++run.requests;
            // The comparison adds 1 or 0. Each "request" event must carry the ad kind as its first
            // parameter, since it is read without a size check.
            run.rewardedRequests += e.params[0].Text() == "Rewarded_Ad";
        } else if (e.service == "ads_test" && e.name == "reward_paid") {
            ++run.rewardsPaid;
        } else if (e.service == "firebase" && e.name == "Inhouse_Ad_Shown") {
            ++run.fallbacks;
        } else if (e.service == "firebase" && e.name == "ad_impression") {
            // Two senders use the same event name, and the parameters tell them apart: none means
            // the facade decided to show an ad, some means a network reported revenue.
            if (e.params.empty()) {
                ++run.decisions;
                // Once set, the flag stays set, so later requests cannot hide an early decision.
                run.decisionBeforeAnyRequest |= run.requests == 0;
            } else {
                ++run.networkRevenue;
            }
        }
    }
    return run;
}

// Every scripted step of the scene's request sequences.
std::size_t ScriptedSteps() {
    std::size_t n = 0;
    // Looks at the sequences in the loaded scene, so it must be called after LoadDemo and while
    // the world still exists.
    for (const ads::AdTestSequence* sequence : FindAll<ads::AdTestSequence>()) n += sequence->steps.size();
    return n;
}

std::string Profile(const char* name) { return Assets::Root() + "/config/networks/" + name + ".json"; }

// Returns void because googletest's fatal assertions require it. On failure the first load problem
// becomes the message, and the empty check keeps front() from being called on an empty list.
void LoadDemo() {
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("AdsDemo", LoadMode::Replace, &problems), nullptr)
        << (problems.empty() ? "" : problems.front().ToString());
}

TEST(AdsDemoScene, FetchesTheIdsFileAndAppliesIt) {
    AdsWorld w;
    LoadDemo();
    // The file arrives some frames after the load, so the test waits for the flag before reading
    // settings that depend on it.
    ASSERT_TRUE(w.FramesUntil([] { return ads::AdsProvider::Is_JsonLoaded.Get(); }));
    EXPECT_EQ(ads::Adds::Instance()->PrefKey, ads::Adds::AdPrefKey::Max) << "the packed file says max";
    EXPECT_FLOAT_EQ(ads::ZebTimer::Instance()->TimeToEnd, 45.0f);
    EXPECT_FALSE(ads::AdsProvider::IdsMatched) << "the packed file brings a new interstitial id";
}

TEST(AdsDemoScene, OnHealthyNetworksTheRequestsAreServedByThemAndEveryRewardIsPaidOnce) {
    AdsWorld w(testsupport::WorldOptions{60.0, Profile("healthy")});
    LoadDemo();
    w.world.Seconds(100.0);
    const DemoRun run = Summarise(w.capture);
    // Equality checks two things: no step was sent twice, and 100 seconds were enough for every
    // sequence to finish.
    EXPECT_EQ(static_cast<std::size_t>(run.requests), ScriptedSteps());
    EXPECT_FALSE(run.decisionBeforeAnyRequest);
    EXPECT_GE(run.networkRevenue, 5) << "network interstitials, rewarded ads, banners and the native rectangle pay";
    // Both too few and too many payments fail here. The hostile run below allows fewer, because a
    // network may fail to complete a rewarded ad.
    EXPECT_EQ(run.rewardsPaid, run.rewardedRequests);
    EXPECT_LT(run.fallbacks, run.decisions) << "only requests before the networks were ready fall back";
    EXPECT_TRUE(ads::AppLovinAdsManager::Instance()->IsNativeBannerShowing) << "the native screen is open";
}

TEST(AdsDemoScene, OnHostileNetworksTheFallbacksServeAndNothingStaysStuck) {
    AdsWorld w(testsupport::WorldOptions{60.0, Profile("hostile")});
    LoadDemo();
    w.world.Seconds(100.0);
    const DemoRun run = Summarise(w.capture);
    EXPECT_EQ(static_cast<std::size_t>(run.requests), ScriptedSteps());
    EXPECT_GE(run.fallbacks, 3);
    EXPECT_LE(run.rewardsPaid, run.rewardedRequests) << "never twice for one request";
    // No more timer ads; quiet time for every missing close to be given up on.
    ads::ZebTimer::Instance()->StopTimer();
    // A network that never reports a close could leave these two flags blocked. After the quiet
    // time both must be released, or later ads would stay held back.
    w.world.Seconds(120.0);
    EXPECT_FALSE(ads::ZebTimer::Instance()->IsAdPlaying);
    EXPECT_TRUE(ads::AddsCalling::Instance()->CanShowAppOpen);
}

}  // namespace

namespace {

// The demo's in-house slots on the sample promotion set (made by the
// project's script into a temporary folder, as the build does): pictures and
// videos are cached, the icon slot plays the videos in turn, and the in-house
// interstitial counts down and opens a promoted app's store page.
TEST(AdsDemoScene, InHouseSlotsShowTheSamplePromotionSet) {
    // Declared before the world, so it is destroyed after it and the folder outlasts the scene
    // that reads from it.
    testsupport::TempDir promo;
    const std::string script = std::string(TAVREL_SOURCE_DIR) + "/scripts/make-promo-set.sh";
    // The paths are in single quotes so that spaces in them survive the shell. A non-zero exit
    // skips the test instead of failing it.
    if (std::system(("sh '" + script + "' '" + promo.path() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the ffmpeg command is not installed";
    AdsWorld w;
    // Both are static settings of all slots and must be in place before the scene loads, because
    // the slots take their promotions from this folder.
    ads::CrossPromoController::PromoFolder = promo.path();
    ads::CrossPromoController::AllowFileAddresses = true;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("AdsDemo", LoadMode::Replace, &problems), nullptr)
        << (problems.empty() ? "" : problems.front().ToString());
    ads::CrossPromoController* icon = nullptr;
    for (auto* slot : FindAll<ads::CrossPromoController>(true))
        if (slot->inHouse == ads::InHouse::Icon) icon = slot;
    ASSERT_TRUE(icon && icon->PromoImage);
    // The video player is expected on the first child of the promo picture, so reordering the
    // children in the scene breaks this lookup.
    auto* player = icon->PromoImage->GetTransform().GetChild(0)->GetSceneObject().GetComponent<VideoPlayback>();
    ASSERT_TRUE(player);
    std::set<std::string> videosPlayed;
    // Runs 1200 frames and looks after each one. The set keeps each source once, so a video that
    // comes round again is not counted twice, and a source counts when it is really playing.
    for (int i = 0; i < 20 * 60; ++i) {
        w.world.Frame();
        if (player->IsPlaying()) videosPlayed.insert(player->source);
    }
    EXPECT_TRUE(icon->IsShowing);
    EXPECT_EQ(icon->Apps.size(), 3u);
    EXPECT_EQ(videosPlayed.size(), 2u) << "the icon slot rotates through both videos";
    EXPECT_TRUE(ads::Utils::ConfigFileExists(ads::InHouse::Icon));
    const auto& opened = w.device.OpenedUrls();
    // Searching backwards from position 0 makes rfind a test for the beginning of the address. The
    // second condition leaves out one app id that shares the prefix, so the page must belong to
    // another app.
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [](const std::string& url) {
        return url.rfind(ads::StoreLinks::GooglePlay("com.tavrelstudio."), 0) == 0 && url != ads::StoreLinks::GooglePlay("com.tavrelstudio.tavrel");
    })) << "the interstitial opened a promoted app's page";
}

}  // namespace
