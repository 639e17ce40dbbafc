// The LevelPlay adapter on the LevelPlay simulator: the wait for the remote
// ids, the reload routine, the rewarded video's retry delays, the banner and
// its fail-over, the forwarded pause state.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"

using namespace platform;
using adstest::Net;
using adstest::NetworkRig;

namespace {

using ads::LevelPlayAdsManager;

TEST(LevelPlayAdsManager, InitialisesOnlyOnceTheRemoteIdsAreIn) {
    // The first network never fills here, so while LevelPlay waits for its ids ShowAds can only
    // end at the in-house ad counted below.
    NetworkRig rig(Net{0.0});
    ads::AdsProvider::Is_JsonLoaded = false;
    rig.w.world.Seconds(10.0);
    EXPECT_FALSE(rig.levelPlaySdk.IsInitialised());
    EXPECT_TRUE(rig.levelPlaySdk.PausesGame()) << "asked before the wait";
    rig.calling->ShowAds();
    EXPECT_EQ(rig.w.capture.Count("firebase", "Inhouse_Ad_Shown"), 1u) << "no LevelPlay ad is ready meanwhile";
    ads::AdsProvider::Is_JsonLoaded = true;
    rig.w.world.Seconds(1.2);
    EXPECT_TRUE(rig.levelPlaySdk.IsInitialised());
    EXPECT_TRUE(rig.w.tenjin.IsSubscribed(MediationSdk::IronSource));
    // Initialisation only starts the loading; this extra time lets the first interstitial arrive.
    rig.w.world.Seconds(1.5);
    EXPECT_TRUE(rig.levelPlay->IsInterstitialLoaded());
}

TEST(LevelPlayAdsManager, WithoutTheRemoteIdsItStillStartsAfterItsWait) {
    NetworkRig rig;
    ads::AdsProvider::Is_JsonLoaded = false;
    rig.w.world.Seconds(LevelPlayAdsManager::kIdsWaitSeconds - 1.0);
    EXPECT_FALSE(rig.levelPlaySdk.IsInitialised());
    // The world has now run 1.5 s past the limit, with the flag still false, so only the expired
    // wait can have started the SDK.
    rig.w.world.Seconds(2.5);
    EXPECT_TRUE(rig.levelPlaySdk.IsInitialised()) << "with the built-in app key";
}

TEST(LevelPlayAdsManager, ReloadClearsTheAdPlayingMarkAtOnceAndAllowsAppOpenASecondLater) {
    NetworkRig rig;
    rig.Boot();
    rig.timer->IsAdPlaying = true;
    rig.calling->CanShowAppOpen = false;
    rig.levelPlay->LoadAds();
    EXPECT_FALSE(rig.timer->IsAdPlaying);
    // The checks at 0.9 s and 1.1 s bracket the one-second delay from both sides.
    rig.w.world.Seconds(0.9);
    EXPECT_FALSE(rig.calling->CanShowAppOpen);
    rig.w.world.Seconds(0.2);
    EXPECT_TRUE(rig.calling->CanShowAppOpen);
}

// Failure times of the rewarded unit.
std::vector<double> RewardedOutcomes(const NetworkRig& rig, std::vector<bool>* loaded = nullptr) {
    std::vector<double> at;
    // Collects loads as well as failures, in the order they were seen. When loaded is given, its
    // entry i tells whether the outcome at time i was a load; it is appended to, so callers pass
    // an empty vector.
    for (const auto& s : rig.seen)
        if (s.sdk == SdkFlavour::LevelPlay && s.callback.format == AdFormat::Rewarded &&
            (s.callback.event == SdkEvent::LoadFailed || s.callback.event == SdkEvent::Loaded)) {
            at.push_back(s.at);
            if (loaded) loaded->push_back(s.callback.event == SdkEvent::Loaded);
        }
    return at;
}

TEST(LevelPlayAdsManager, AnUnavailableRewardedVideoIsRetriedAfterGrowingDelays) {
    NetworkRig rig(Net{0.0}, Net{0.0});
    rig.w.world.Seconds(300.0);
    const auto at = RewardedOutcomes(rig);
    // The time from a request to its answer. The gap between two outcomes is the retry delay plus
    // this, so the first gap should be kRetryDelays[0] + 0.5 s.
    const double latency = 0.5;
    ASSERT_GE(at.size(), 8u);
    for (std::size_t i = 1; i < 8; ++i) {
        // Gap 1 uses entry 0, gap 2 entry 1, and so on. Once the table is used up the index stays
        // on its last entry, so the longest-running retries repeat that delay.
        const double delay = LevelPlayAdsManager::kRetryDelays[std::min(i - 1, LevelPlayAdsManager::kRetryDelays.size() - 1)];
        EXPECT_NEAR(at[i] - at[i - 1], delay + latency, 0.05) << "retry " << i;
    }
    EXPECT_EQ(rig.Count(SdkFlavour::LevelPlay, SdkEvent::LoadFailed, AdFormat::Interstitial), 1)
        << "the interstitial is not retried: the next reload loads it";
}

TEST(LevelPlayAdsManager, TheRetryDelaysStartAgainAfterALoad) {
    // A fill rate of one half mixes loads and failures, which the reset check needs.
    Net half{0.5};
    NetworkRig rig(Net{0.0}, half);
    rig.adds->PrefKey = ads::Adds::AdPrefKey::IronSource;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        rig.w.world.Frame();
        // A loaded ad is shown so that another load can follow; the second condition avoids
        // starting one while an ad is still on screen.
        if (rig.levelPlay->IsRewardedLoaded() && !rig.levelPlaySdk.IsShowingFullScreen()) rig.levelPlay->ShowRewarded();
    }
    std::vector<bool> loaded;
    const auto at = RewardedOutcomes(rig, &loaded);
    int failuresInARow = 0;
    int resets = 0;
    int retriesChecked = 0;
    // Each outcome is compared with its successor, so the last one is left out. Writing i + 1 <
    // size also keeps an empty list from underflowing.
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        // After a load the next gap depends on when the ad is shown, so it is not measured; the
        // load only resets the counter.
        if (loaded[i]) {
            failuresInARow = 0;
            continue;
        }
        if (failuresInARow == 0 && i > 0 && !loaded[i - 1]) ADD_FAILURE() << "a run of failures counted as fresh";
        // The counter holds the failures before this one. For fail, fail, load, fail the expected
        // entries are 0, 1, none and 0 again.
        const std::size_t k = std::min<std::size_t>(failuresInARow, LevelPlayAdsManager::kRetryDelays.size() - 1);
        EXPECT_NEAR(at[i + 1] - at[i], LevelPlayAdsManager::kRetryDelays[k] + 0.5, 0.05) << "outcome " << i;
        ++retriesChecked;
        // The first outcome has no load before it, so i > 0 keeps it from passing as proof of a
        // reset.
        if (failuresInARow == 0 && i > 0) ++resets;
        ++failuresInARow;
    }
    // These minimums keep the test from passing on a run where the loop had hardly anything to
    // compare.
    EXPECT_GE(retriesChecked, 5);
    EXPECT_GE(resets, 1) << "the run saw a failure after a load";
}

TEST(LevelPlayAdsManager, ShowingTheBannerTurnsTheScreenToLandscapeAndLoadsAtTheTop) {
    for (const auto kind : {ads::Adds::BannerType::TopBanner, ads::Adds::BannerType::None}) {
        NetworkRig rig;
        rig.Boot();
        // Starting in portrait makes the turn visible. It is expected in the None round too, where
        // no banner may exist.
        rig.w.device.SetOrientation(ScreenOrientation::Portrait);
        rig.adds->Banner = kind;
        rig.levelPlay->ShowBanner();
        rig.w.world.Seconds(1.0);
        EXPECT_EQ(rig.w.device.Orientation(), ScreenOrientation::LandscapeLeft);
        const auto layout = rig.levelPlaySdk.Layout(LevelPlayAdsManager::kBannerUnit);
        EXPECT_EQ(layout.exists, kind != ads::Adds::BannerType::None);
        if (layout.exists) {
            EXPECT_EQ(layout.position, BannerPosition::TopCenter);
            EXPECT_TRUE(layout.shown);
            EXPECT_TRUE(rig.levelPlay->isLevelPlayBannerLoaded);
        }
        rig.levelPlay->HideBanner();
        // Hiding must remove the banner's layout altogether, not merely mark it as not shown.
        EXPECT_FALSE(rig.levelPlaySdk.Layout(LevelPlayAdsManager::kBannerUnit).exists);
    }
}

TEST(LevelPlayAdsManager, AFailedBannerFallsOverToTheMaxBanner) {
    // Only the second network, LevelPlay, refuses to fill; the first keeps its defaults so that
    // the Max banner can load.
    NetworkRig rig(Net{}, Net{0.0});
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::TopBanner;
    rig.levelPlay->ShowBanner();
    // This has to cover two steps in a row: the LevelPlay failure and then the Max load.
    rig.w.world.Seconds(1.5);
    EXPECT_FALSE(rig.levelPlay->isLevelPlayBannerLoaded);
    EXPECT_TRUE(rig.maxSdk.Layout(ads::AddIds::AppLovinBannerId.Get()).loaded);
}

TEST(LevelPlayAdsManager, ABannerClickIsAClickOutUntilItsScreenIsDismissed) {
    Net clicky;
    clicky.clickRate = 1.0;
    NetworkRig rig(Net{}, clicky);
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::TopBanner;
    rig.levelPlay->ShowBanner();
    // The click comes at some moment after the banner is shown. Stopping on that very frame lets
    // the app-open check run while the ad screen is still up.
    for (int i = 0; i < 300 && !rig.levelPlay->IsBannerAdClicked; ++i) rig.w.world.Frame();
    ASSERT_TRUE(rig.levelPlay->IsBannerAdClicked);
    EXPECT_FALSE(rig.calling->CanShowAppOpen);
    rig.w.world.Seconds(3.5);
    EXPECT_FALSE(rig.levelPlay->IsBannerAdClicked) << "back from the ad screen";
}

TEST(LevelPlayAdsManager, TheAppsPauseStateIsForwardedWhileEnabled) {
    NetworkRig rig;
    rig.Boot();
    rig.w.world.engine().ApplicationPause(true);
    EXPECT_TRUE(rig.levelPlaySdk.AppPaused());
    // Resuming first puts the SDK's state back to false. Otherwise the true from the first pause
    // would remain, and the last check could not tell whether the second pause was forwarded.
    rig.w.world.engine().ApplicationPause(false);
    EXPECT_FALSE(rig.levelPlaySdk.AppPaused());
    rig.levelPlay->SetEnabled(false);
    rig.w.world.engine().ApplicationPause(true);
    EXPECT_FALSE(rig.levelPlaySdk.AppPaused()) << "unsubscribed while disabled";
}

}  // namespace
