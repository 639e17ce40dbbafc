// The MAX adapter on the MAX simulator: start-up, the reload routine's waits,
// banner layouts, the hybrid choice, fail-over to LevelPlay, the medium
// rectangle and click-outs.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "ads/core/AdsConfig.h"
#include "platform/core/Time.h"

using namespace platform;
using adstest::Net;
using adstest::NetworkRig;

namespace {

// The ids are looked up in AddIds at the moment of the call rather than copied when the test
// binary starts, so a layout query uses whatever id is set at that point.
const std::string& Banner1() { return ads::AddIds::AppLovinBannerId.Get(); }
const std::string& Banner2() { return ads::AddIds::AppLovinBanner2Id.Get(); }
const std::string& Mrec() { return ads::AddIds::AppLovinNativeBannerId.Get(); }

// The checks fall at 2.9, 3.1, 4.1 and 4.7 seconds. IsInitialising covers just the adapter's own
// wait before it asks the SDK, so between 3.1 and 4.1 seconds it is already false while the SDK is
// still not initialised. Code that needs a usable SDK must ask the SDK, not this flag.
TEST(AppLovinAdsManager, StartsThreeSecondsAfterItFirstRunsAndThenLoadsBothFullScreenUnits) {
    NetworkRig rig;
    rig.w.world.Seconds(2.9);
    EXPECT_EQ(rig.Count(SdkFlavour::Max, SdkEvent::InitCompleted, AdFormat::Interstitial), 0);
    EXPECT_TRUE(rig.max->IsInitialising());
    rig.w.world.Seconds(0.2);
    EXPECT_FALSE(rig.max->IsInitialising()) << "it has asked the SDK";
    EXPECT_FALSE(rig.maxSdk.IsInitialised()) << "which takes its latency";
    rig.w.world.Seconds(1.0);
    EXPECT_TRUE(rig.maxSdk.IsInitialised());
    EXPECT_TRUE(rig.w.tenjin.IsSubscribed(MediationSdk::AppLovinMax));
    // Being initialised does not mean an ad is ready: the loads begin after initialisation and
    // need their own latency, which the next 0.6 seconds cover.
    EXPECT_FALSE(rig.max->IsInterstitialLoaded());
    rig.w.world.Seconds(0.6);
    EXPECT_TRUE(rig.max->IsInterstitialLoaded());
    EXPECT_TRUE(rig.max->IsRewardedLoaded());
}

// The two waits run one after the other: the mark clears at 0.2 seconds and app-open ads return at
// about 1.2. The samples at 0.15, 0.25, 1.15 and 1.35 seconds bracket both moments.
TEST(AppLovinAdsManager, ReloadClearsTheAdPlayingMarkAfterAFifthOfASecondAndAllowsAppOpenASecondLater) {
    NetworkRig rig;
    rig.Boot();
    rig.timer->IsAdPlaying = true;
    rig.calling->CanShowAppOpen = false;
    rig.max->LoadAds();
    rig.w.world.Seconds(0.15);
    EXPECT_TRUE(rig.timer->IsAdPlaying);
    rig.w.world.Seconds(0.1);
    EXPECT_FALSE(rig.timer->IsAdPlaying);
    rig.w.world.Seconds(0.9);
    EXPECT_FALSE(rig.calling->CanShowAppOpen);
    rig.w.world.Seconds(0.2);
    EXPECT_TRUE(rig.calling->CanShowAppOpen);
}

TEST(AppLovinAdsManager, ReloadWaitsInGameTimeSoAStoppedClockHoldsIt) {
    NetworkRig rig;
    rig.Boot();
    rig.timer->IsAdPlaying = true;
    // With a scale of zero the world still runs for five seconds, but game time stands still, so
    // the 0.2 second wait makes no progress. Once the scale is back at one, 0.3 seconds are enough
    // to finish it.
    Time::SetTimeScale(0.0f);
    rig.max->LoadAds();
    rig.w.world.Seconds(5.0);
    EXPECT_TRUE(rig.timer->IsAdPlaying);
    Time::SetTimeScale(1.0f);
    rig.w.world.Seconds(0.3);
    EXPECT_FALSE(rig.timer->IsAdPlaying);
}

TEST(AppLovinAdsManager, AReloadWhileTheStartUpWaitsSkipsTheInitialisationCheck) {
    NetworkRig rig;
    // One second in, the three-second start-up wait is still running, so IsInitialising is true
    // when LoadAds is called. In that state the reload goes straight to its clearing step, and a
    // single frame is enough to see it.
    rig.w.world.Seconds(1.0);
    rig.timer->IsAdPlaying = true;
    rig.max->LoadAds();
    rig.w.world.Frame();
    EXPECT_FALSE(rig.timer->IsAdPlaying) << "no 0.2 s wait and no check";
    EXPECT_EQ(rig.w.world.log().Count("MaxSdk Not Initialized ! Restarting Intialization"), 0u);
}

TEST(AppLovinAdsManager, AReloadFindingTheSdkNotInitialisedRestartsTheStartUp) {
    Net slow;
    // A fixed latency of 20 seconds opens a long gap in which the SDK has been asked but has not
    // answered. At 4 seconds IsInitialising is therefore false and the SDK is not ready, the one
    // combination that makes a reload restart the start-up.
    slow.initLatency = R"({"min": 20, "max": 20})";
    NetworkRig rig(slow);
    rig.w.world.Seconds(4.0);
    ASSERT_FALSE(rig.max->IsInitialising());
    rig.timer->IsAdPlaying = true;
    rig.max->LoadAds();
    rig.w.world.Seconds(0.3);
    EXPECT_EQ(rig.w.world.log().Count("MaxSdk Not Initialized ! Restarting Intialization"), 1u);
    EXPECT_TRUE(rig.max->IsInitialising());
    EXPECT_TRUE(rig.timer->IsAdPlaying) << "the routine ended before its clearing step";
    // The first request goes out at about 3 seconds and is answered at about 23, and this wait
    // ends at 24.3. A start-up that set the units up again by then would add another interstitial
    // load to the count.
    rig.w.world.Seconds(20.0);
    EXPECT_TRUE(rig.maxSdk.IsInitialised());
    EXPECT_EQ(rig.Count(SdkFlavour::Max, SdkEvent::Loaded, AdFormat::Interstitial), 1) << "set up once";
}

// A row pairs the banner settings with the layout they should give. The value of firstAt is read
// when first is true, so in the None row it is a filler.
struct LayoutCase {
    const char* name;
    ads::Adds::BannerType banner;
    ads::Adds::SmartType smart;
    bool first;
    BannerPosition firstAt;
    bool second;
};

class BannerLayouts : public ::testing::TestWithParam<LayoutCase> {};
// The closing lambda turns the row's name into the test's suffix, so names must be unique and made
// of characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Kind, BannerLayouts,
    ::testing::Values(LayoutCase{"Top", ads::Adds::BannerType::TopBanner, ads::Adds::SmartType::Dual, true, BannerPosition::TopCenter, false},
                      LayoutCase{"SmartSingle", ads::Adds::BannerType::SmartBanner, ads::Adds::SmartType::Single, true, BannerPosition::TopCenter, false},
                      LayoutCase{"SmartDual", ads::Adds::BannerType::SmartBanner, ads::Adds::SmartType::Dual, true, BannerPosition::TopLeft, true},
                      LayoutCase{"None", ads::Adds::BannerType::None, ads::Adds::SmartType::Single, false, BannerPosition::TopCenter, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(BannerLayouts, ShowBannerLaysOutTheUnitsOfTheSettings) {
    const LayoutCase& c = GetParam();
    NetworkRig rig;
    rig.Boot();
    // The settings are changed after Boot and before ShowBanner, so the layout has to come from
    // what they hold at the time of the call. The second that follows leaves time for the load,
    // which the loaded, hidden in-house banner and revenue checks depend on.
    rig.adds->Banner = c.banner;
    rig.adds->smartType = c.smart;
    rig.max->ShowBanner();
    rig.w.world.Seconds(1.0);
    const auto one = rig.maxSdk.Layout(Banner1());
    const auto two = rig.maxSdk.Layout(Banner2());
    EXPECT_EQ(one.exists, c.first);
    EXPECT_EQ(two.exists, c.second);
    if (c.first) {
        EXPECT_EQ(one.position, c.firstAt);
        EXPECT_EQ(one.size.width, ads::AppLovinAdsManager::kPhoneBannerWidth);
        EXPECT_TRUE(one.shown);
        EXPECT_TRUE(one.loaded);
        EXPECT_GE(adstest::TraceCount("TopBanner.Hide"), 1) << "a loaded banner hides the in-house ones";
        EXPECT_GE(rig.RevenueEvents("AppLovin"), 1);
    }
    if (c.second) EXPECT_EQ(two.position, BannerPosition::TopRight);
}

TEST(AppLovinAdsManager, OnATabletTheBannerIsWiderAndTheMediumRectangleSitsCentreLeft) {
    NetworkRig rig;
    // The diagonal is 2560 pixels, which at 264 dots per inch is about 9.7 inches. Size and
    // density are set before Boot so that the whole run sees a tablet, and the assertion on isIpad
    // stops the test if the device no longer counts as one.
    rig.w.device.SetScreenSize(2048, 1536);
    rig.w.device.SetDpi(264.0f);
    ASSERT_TRUE(rig.adds->isIpad());
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::TopBanner;
    rig.calling->CanShowNativeAd = true;
    rig.max->ShowBanner();
    rig.max->ShowNativeBanner();
    rig.w.world.Seconds(1.0);
    EXPECT_EQ(rig.maxSdk.Layout(Banner1()).size.width, ads::AppLovinAdsManager::kTabletBannerWidth);
    EXPECT_EQ(rig.maxSdk.Layout(Mrec()).position, BannerPosition::CenterLeft);
    EXPECT_TRUE(rig.maxSdk.Layout(Mrec()).shown);
}

TEST(AppLovinAdsManager, ABannerWhoseRefreshFailsKeepsItsAdInsteadOfFallingOver) {
    // A fill of 0.6 lets some loads succeed and others fail, and the two-second refresh produces
    // many of them. The case needs a success followed by a failure, so the loop below watches the
    // callbacks instead of waiting for a fixed time.
    Net flaky{0.6};
    flaky.bannerRefreshSeconds = 2.0;
    NetworkRig rig(flaky);
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::TopBanner;
    rig.max->ShowBanner();
    // The outcomes of the banner's loads, in order, until a failure follows a load.
    bool loadedBefore = false;
    bool refreshFailed = false;
    // This index lives outside the frame loop, so a recorded callback is examined once, in order,
    // even when several arrive in one frame. The limit of 7200 frames keeps the test from running
    // on when no refresh fails.
    std::size_t next = 0;
    for (int i = 0; i < 60 * 120 && !refreshFailed; ++i) {
        rig.w.world.Frame();
        for (; next < rig.seen.size(); ++next) {
            const auto& c = rig.seen[next].callback;
            if (rig.seen[next].sdk != SdkFlavour::Max || c.format != AdFormat::Banner) continue;
            if (c.event == SdkEvent::Loaded) loadedBefore = true;
            // A failure before any success is the ordinary fail-over case, which would make the
            // later checks meaningless, so the test stops here.
            if (c.event == SdkEvent::LoadFailed && !loadedBefore) FAIL() << "the first load failed; choose another fill";
            if (c.event == SdkEvent::LoadFailed && loadedBefore) refreshFailed = true;
        }
    }
    ASSERT_TRUE(refreshFailed);
    // The extra second gives a mistaken fail-over time to create its LevelPlay banner before the
    // layout is checked.
    rig.w.world.Seconds(1.0);
    EXPECT_TRUE(rig.maxSdk.Layout(Banner1()).shown) << "the ad on screen stays";
    EXPECT_FALSE(rig.levelPlaySdk.Layout(ads::LevelPlayAdsManager::kBannerUnit).exists);
}

TEST(AppLovinAdsManager, TheHybridBannerChoosesOnceReportsOnceAndKeepsItsForm) {
    NetworkRig rig;
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::SmartBanner;
    rig.adds->smartType = ads::Adds::SmartType::Hybrid;
    rig.adds->BannerPrefKey = ads::Adds::AdPrefKey::Max;
    rig.max->ShowBanner();
    rig.w.world.Seconds(1.0);
    // Either form is a valid outcome, so the test reads the choice and derives its expectations
    // from it: 1 means Dual with two units, anything else Single with one. Writing the result over
    // Hybrid in smartType is what makes the later call keep the same form.
    const bool dual = rig.max->hybridValue == 1;
    EXPECT_EQ(rig.adds->smartType, dual ? ads::Adds::SmartType::Dual : ads::Adds::SmartType::Single);
    EXPECT_EQ(rig.maxSdk.Layout(Banner2()).exists, dual);
    const auto names = rig.w.capture.Names("firebase");
    // The names are fetched again on each call, unlike the snapshot above, so the count after the
    // second ShowBanner would include a new report.
    const auto reports = [&] {
        int n = 0;
        for (const auto& name : rig.w.capture.Names("firebase")) n += name.rfind("BannerType", 0) == 0;
        return n;
    };
    EXPECT_EQ(reports(), 1);
    bool namesChoice = false;
    // The form is read from the last character of the report's name, 2 for a pair and 1 for a
    // single banner.
    for (const auto& name : names) namesChoice |= name.rfind("BannerType", 0) == 0 && name.back() == (dual ? '2' : '1');
    EXPECT_TRUE(namesChoice);
    rig.max->ShowBanner();
    rig.w.world.Seconds(1.0);
    EXPECT_EQ(reports(), 1) << "no new choice, no new report";
    EXPECT_EQ(rig.maxSdk.Layout(Banner2()).exists, dual);
}

TEST(AppLovinAdsManager, AFailedBannerFallsOverToLevelPlayUnlessFailOverIsOff) {
    for (const bool failOver : {true, false}) {
        // Only the first network gets a fill of zero; LevelPlay keeps its default and can load the
        // banner handed over to it. A new rig for each value keeps the first pass from affecting
        // the second.
        NetworkRig rig(Net{0.0});
        rig.Boot();
        rig.adds->Banner = ads::Adds::BannerType::TopBanner;
        rig.calling->ShowFailOverBanner = failOver;
        rig.max->ShowBanner();
        rig.w.world.Seconds(1.5);
        EXPECT_EQ(rig.levelPlaySdk.Layout(ads::LevelPlayAdsManager::kBannerUnit).exists, failOver) << failOver;
        EXPECT_EQ(rig.levelPlay->isLevelPlayBannerLoaded, failOver);
    }
}

TEST(AppLovinAdsManager, ADualPairFallsOverOnlyWhenBothUnitsFailed) {
    // The network knows every unit but the right banner.
    const ads::AdsConfig ids = ads::AdsConfig::LoadOrEmpty(ads::AdsConfig::DefaultPath());
    Net partly;
    // The fragment lists the interstitial, the rewarded unit and the left banner. The right
    // banner's id is absent, so its load fails while the left one succeeds, which a fill rate
    // could not arrange reliably.
    partly.extra = "\"adUnits\": [\"" + ids.AppLovinInterstitialId + "\", \"" + ids.AppLovinRVId + "\", \"" +
                   ids.AppLovinBannerId + "\"]";
    NetworkRig rig(partly);
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::SmartBanner;
    rig.adds->smartType = ads::Adds::SmartType::Dual;
    rig.max->ShowBanner();
    rig.w.world.Seconds(1.5);
    EXPECT_TRUE(rig.maxSdk.Layout(Banner1()).loaded);
    EXPECT_FALSE(rig.max->SecondBanner);
    EXPECT_FALSE(rig.levelPlaySdk.Layout(ads::LevelPlayAdsManager::kBannerUnit).exists) << "the left one still shows";

    // Now no MAX load can succeed, so both halves of the pair fail and LevelPlay takes over.
    NetworkRig none(Net{0.0});
    none.Boot();
    none.adds->Banner = ads::Adds::BannerType::SmartBanner;
    none.adds->smartType = ads::Adds::SmartType::Dual;
    none.max->ShowBanner();
    none.w.world.Seconds(1.5);
    EXPECT_FALSE(none.maxSdk.Layout(Banner1()).exists) << "both MAX units are destroyed";
    EXPECT_TRUE(none.levelPlaySdk.Layout(ads::LevelPlayAdsManager::kBannerUnit).loaded);
}

TEST(AppLovinAdsManager, WhileBothNetworksFailTheirBannersTakeTurns) {
    // With no fill on either side, a failure on one network hands the turn to the other. A chain
    // that stopped after the first hand-over would leave one failure on each side, so at least
    // three on both shows that it keeps going.
    NetworkRig rig(Net{0.0}, Net{0.0});
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::TopBanner;
    rig.max->ShowBanner();
    rig.w.world.Seconds(6.0);
    EXPECT_GE(rig.Count(SdkFlavour::Max, SdkEvent::LoadFailed, AdFormat::Banner), 3);
    EXPECT_GE(rig.Count(SdkFlavour::LevelPlay, SdkEvent::LoadFailed, AdFormat::Banner), 3);
}

TEST(AppLovinAdsManager, TheMediumRectangleShowsOnlyWhileANativeScreenAllowsIt) {
    NetworkRig rig;
    rig.Boot();
    rig.calling->CanShowNativeAd = false;
    rig.max->ShowNativeBanner();
    rig.w.world.Seconds(1.0);
    EXPECT_TRUE(rig.max->IsNativeBannerLoaded);
    EXPECT_FALSE(rig.max->IsNativeBannerShowing);
    EXPECT_FALSE(rig.maxSdk.Layout(Mrec()).shown) << "loaded with no native screen: hidden at once";
    EXPECT_EQ(rig.maxSdk.Layout(Mrec()).size.width, ads::AppLovinAdsManager::kMediumRectangleWidth);
    EXPECT_EQ(rig.maxSdk.Layout(Mrec()).position, BannerPosition::BottomLeft);

    // The unit is already loaded, so this call has just to show it. One frame is allowed instead
    // of the full second a load was given above.
    rig.calling->CanShowNativeAd = true;
    rig.max->ShowNativeBanner();
    rig.w.world.Frame();
    EXPECT_TRUE(rig.maxSdk.Layout(Mrec()).shown);
    EXPECT_TRUE(rig.max->IsNativeBannerShowing) << "already loaded: on screen at once";
    // Hiding goes through the calling layer, and its effect is checked without running a frame, so
    // both the layout and the flag must change during the call.
    rig.calling->HideNativeBanner();
    EXPECT_FALSE(rig.maxSdk.Layout(Mrec()).shown);
    EXPECT_FALSE(rig.max->IsNativeBannerShowing);
}

TEST(AppLovinAdsManager, AFailedMediumRectangleIsReplacedByTheInHouseNativeView) {
    NetworkRig rig(Net{0.0});
    rig.Boot();
    rig.calling->CanShowNativeAd = true;
    rig.max->ShowNativeBanner();
    rig.w.world.Seconds(1.0);
    EXPECT_FALSE(rig.max->IsNativeBannerLoaded);
    EXPECT_TRUE(rig.native->IsShowing);
}

TEST(AppLovinAdsManager, ABannerClickHoldsAppOpenAdsForTwoSeconds) {
    Net clicky;
    // A click rate of 1.0 makes the banner's click certain, so the test depends on its timing and
    // not on chance.
    clicky.clickRate = 1.0;
    NetworkRig rig(clicky);
    rig.Boot();
    rig.adds->Banner = ads::Adds::BannerType::TopBanner;
    rig.max->ShowBanner();
    bool held = false;
    double clickedAt = -1.0;
    // The negative start value of clickedAt means no click yet. The loop ends with the frame that
    // delivers the click, so the hold is checked at its beginning; 1.5 seconds later it must still
    // stand, and at 2.1 it must be over.
    for (int i = 0; i < 200 && clickedAt < 0; ++i) {
        rig.w.world.Frame();
        for (const auto& s : rig.seen)
            if (s.callback.event == SdkEvent::Clicked && s.callback.format == AdFormat::Banner) clickedAt = s.at;
    }
    ASSERT_GT(clickedAt, 0.0);
    held = !rig.calling->CanShowAppOpen;
    EXPECT_TRUE(held);
    rig.w.world.Seconds(1.5);
    EXPECT_FALSE(rig.calling->CanShowAppOpen);
    rig.w.world.Seconds(0.6);
    EXPECT_TRUE(rig.calling->CanShowAppOpen);
}

}  // namespace
