// The game-side bridge: forwarding, guards, the rating probability, and the
// ad-loading prompt.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/core/AdsManager.h"
#include "platform/math/Random.h"

using namespace platform;
using ads::AdsManager;
using adstest::AdsWorld;
using adstest::Framework;
using adstest::TraceCount;

namespace {

TEST(AdsManagerTest, WithoutTheFacadeEveryGuardedEntryReturnsQuietly) {
    // The world is built without a Framework, so no facade exists for the calls below to reach.
    AdsWorld w;
    EXPECT_NO_THROW({
        AdsManager::Interstitial_Ad();
        AdsManager::Persistent_Interstitial_Ad();
        AdsManager::Interstitial_Ad_WithAdLoading(1.0f, true);
        AdsManager::Rewarded_Ad([] {});
        AdsManager::Analytics("x");
        AdsManager::Rate_Us();
        AdsManager::ShowNativeRating(false);
        AdsManager::MoreGames();
        AdsManager::RestrictAppOpen();
        AdsManager::Unload_Resources();
    });
    // An empty log shows that the guards return before doing anything that would report a problem.
    EXPECT_TRUE(w.world.log().Lines().empty());
    EXPECT_THROW(AdsManager::Privacy_Policy("https://example.com/p"), MissingReferenceError)
        << "not guarded: its caller guards it";
}

TEST(AdsManagerTest, AFailureBelowTheBridgeEndsThereWithoutALine) {
    AdsWorld w;
    Framework f;
    w.world.Frame();
    // A stopped timer cannot start an ad of its own in the middle of the checks.
    f.timer->StopTimer();
    Prefs::SetInt("Show_Ads", 1);
    f.max->interstitialReady = true;
    // The fake network says it is ready and then throws when asked to show. Together with the Max
    // preference this puts the failure below the bridge, which has to absorb it.
    f.max->throwOnShow = true;
    f.adds->PrefKey = ads::Adds::AdPrefKey::Max;
    w.world.log().Clear();
    EXPECT_NO_THROW(AdsManager::Interstitial_Ad());
    EXPECT_EQ(w.world.log().ErrorCount(), 0u);
}

TEST(AdsManagerTest, EntriesForwardToTheFacade) {
    AdsWorld w;
    Framework f;
    w.world.Frame();
    f.timer->StopTimer();
    Prefs::SetInt("Show_Ads", 1);
    // The trace is not cleared in this test, so the expected counts 1, 2 and 3 are running totals
    // over the three ways of asking.
    f.levelPlay->interstitialReady = true;
    AdsManager::Interstitial_Ad();
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 1);
    EXPECT_EQ(w.capture.Count("firebase", "ad_impression"), 1u);

    AdsManager::Persistent_Interstitial_Ad();
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 2) << "(3, false, false): no panel, no wait";

    // The panel is up as soon as the call returns, while the ad waits for the given second.
    // Waiting 1.1 seconds leaves a margin for the frame length.
    AdsManager::Interstitial_Ad_WithAdLoading(1.0f, false);
    EXPECT_TRUE(f.panel->ActiveSelf());
    w.world.Seconds(1.1);
    EXPECT_EQ(TraceCount("lp.ShowInterstitial"), 3);

    int paid = 0;
    // The reward callback has run by the time the call returns, as no frame passes before the
    // check.
    AdsManager::Rewarded_Ad([&] { ++paid; });
    EXPECT_EQ(paid, 1);

    AdsManager::Rate_Us();
    AdsManager::MoreGames();
    AdsManager::Privacy_Policy("https://example.com/privacy");
    // Each of the three calls opens exactly one address, and the privacy page comes last.
    EXPECT_EQ(w.device.OpenedUrls().size(), 3u);
    EXPECT_EQ(w.device.OpenedUrls().back(), "https://example.com/privacy");

    // The ads above hold back app-open ads for a while. The wait lets the flag return to true, so
    // that the change made by RestrictAppOpen can be seen.
    w.world.Seconds(2.5);
    ASSERT_TRUE(f.calling->CanShowAppOpen);
    AdsManager::RestrictAppOpen();
    EXPECT_FALSE(f.calling->CanShowAppOpen);
}

TEST(AdsManagerTest, NativeRatingWithProbabilityShowsAboutEverySecondTimeWithoutItAlways) {
    AdsWorld w;
    Framework f;
    // A fixed seed makes the draws the same on every run.
    Random::InitState(1234);
    for (int i = 0; i < 1000; ++i) AdsManager::ShowNativeRating(true);
    const int withDraw = TraceCount("popup.ShowNativeRating");
    // For 1000 even draws the mean is 500 and the standard deviation about 16, so the limits lie
    // more than four deviations away on either side.
    EXPECT_GT(withDraw, 430);
    EXPECT_LT(withDraw, 570);
    for (int i = 0; i < 10; ++i) AdsManager::ShowNativeRating(false);
    EXPECT_EQ(TraceCount("popup.ShowNativeRating"), withDraw + 10);

    int zero = 0, one = 0;
    for (int i = 0; i < 1000; ++i) {
        // At the two ends chance must play no part: 0 never succeeds and 1 always does, whatever
        // number is drawn.
        zero += AdsManager::ProbabilityCheck(0.0f);
        one += AdsManager::ProbabilityCheck(1.0f);
    }
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(one, 1000);
}

TEST(AdLoadingPromptTest, ASecondPromptDestroysItsObjectAtOnceAndShowPanelSwitchesThePanel) {
    AdsWorld w;
    auto& panel = SceneObject::Create("Panel");
    auto& prompt = SceneObject::Create("Prompt").AddComponent<ads::AdLoadingPrompt>();
    prompt.Panel = &panel;
    // No frame runs between adding the second prompt and the check. The settings object differs
    // here: its copy is checked after a frame.
    Ref<SceneObject> copy = &SceneObject::Create("Prompt Copy");
    copy->AddComponent<ads::AdLoadingPrompt>();
    EXPECT_FALSE(copy) << "destroyed at once, not at the end of the frame";
    EXPECT_EQ(ads::AdLoadingPrompt::Instance(), &prompt);
    prompt.ShowPanel(false);
    EXPECT_FALSE(panel.ActiveSelf());
    prompt.ShowPanel(true);
    EXPECT_TRUE(panel.ActiveSelf());
}

}  // namespace
