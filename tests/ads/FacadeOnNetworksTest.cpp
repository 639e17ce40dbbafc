// The facade's decisions reaching the simulated networks through the real
// adapters: the network order, impression counting and the ad limit, the
// fallbacks, app-open ads.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"

using namespace platform;
using adstest::Net;
using adstest::NetworkRig;

namespace {

// The two fills decide whether a network has an ad: 1 gives it one, 0 makes its loads fail. The
// last two fields are the expected outcome, and both false means the in-house ad.
struct OrderCase {
    const char* name;
    ads::Adds::AdPrefKey pref;
    double maxFill;
    double levelPlayFill;
    bool maxShows;
    bool levelPlayShows;
};

class NetworkOrder : public ::testing::TestWithParam<OrderCase> {};
INSTANTIATE_TEST_SUITE_P(
    Case, NetworkOrder,
    ::testing::Values(OrderCase{"MaxFirst", ads::Adds::AdPrefKey::Max, 1, 1, true, false},
                      OrderCase{"LevelPlayFirst", ads::Adds::AdPrefKey::IronSource, 1, 1, false, true},
                      OrderCase{"MaxFirstButEmpty", ads::Adds::AdPrefKey::Max, 0, 1, false, true},
                      OrderCase{"LevelPlayFirstButEmpty", ads::Adds::AdPrefKey::IronSource, 1, 0, true, false},
                      OrderCase{"NeitherReady", ads::Adds::AdPrefKey::Max, 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(NetworkOrder, TheInterstitialComesFromTheFirstReadyNetworkInThePreferredOrder) {
    const OrderCase& c = GetParam();
    // The fills and the preferred network are in place before Boot, so the adapters' first loads
    // are already answered according to the case.
    NetworkRig rig(Net{c.maxFill}, Net{c.levelPlayFill});
    rig.adds->PrefKey = c.pref;
    rig.Boot();
    // With a fill of 0, loads may already have failed during Boot, so only the failures after the
    // request are compared.
    const int loadsBefore = rig.Count(SdkFlavour::Max, SdkEvent::LoadFailed, AdFormat::Interstitial) +
                            rig.Count(SdkFlavour::LevelPlay, SdkEvent::LoadFailed, AdFormat::Interstitial);
    rig.calling->ShowAds();
    rig.w.world.Frame();
    EXPECT_EQ(rig.maxSdk.IsShowingFullScreen(), c.maxShows);
    EXPECT_EQ(rig.levelPlaySdk.IsShowingFullScreen(), c.levelPlayShows);
    const bool fallback = !c.maxShows && !c.levelPlayShows;
    EXPECT_EQ(rig.w.capture.Count("firebase", "Inhouse_Ad_Shown"), fallback ? 1u : 0u);
    EXPECT_EQ(rig.inHouse->IsShowing, fallback);
    // Network revenue is reported under the same event name as the facade's decision, so the
    // revenue events are taken off: with one from AppLovin, 2 - 1 leaves the one decision.
    EXPECT_EQ(rig.w.capture.Count("firebase", "ad_impression") - static_cast<std::size_t>(rig.RevenueEvents("AppLovin") + rig.RevenueEvents("ironSource")), 1u)
        << "one decision event either way";
    if (fallback) {
        // Gives both new loads time to fail; one failure from each network makes the 2 below.
        rig.w.world.Seconds(2.0);
        const int loadsAfter = rig.Count(SdkFlavour::Max, SdkEvent::LoadFailed, AdFormat::Interstitial) +
                               rig.Count(SdkFlavour::LevelPlay, SdkEvent::LoadFailed, AdFormat::Interstitial);
        EXPECT_EQ(loadsAfter - loadsBefore, 2) << "both networks were asked to load again";
    }
}

TEST(FacadeOnNetworks, ShownNetworkInterstitialsAreCountedUntilTheLimitHalvesTheAds) {
    NetworkRig rig;
    rig.adds->PrefKey = ads::Adds::AdPrefKey::Max;
    rig.Boot();
    // The second counted interstitial reaches this limit, which stores ZebRetention and switches
    // the mode to P50.
    rig.adds->SetAdLimit(2);
    for (int shown = 1; shown <= 2; ++shown) {
        rig.calling->ShowAds();
        rig.w.world.Seconds(5.0);  // watched, closed, reloaded
        EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), shown);
    }
    EXPECT_EQ(rig.adds->Ads, ads::Adds::AdsPercentage::P50);
    EXPECT_EQ(Prefs::GetInt("ZebRetention"), 1);
    // Half mode: the next requests pass and are refused in turn, and nothing more is counted.
    std::vector<bool> shows;
    for (int i = 0; i < 4; ++i) {
        rig.calling->ShowAds();
        rig.w.world.Frame();
        shows.push_back(rig.maxSdk.IsShowingFullScreen());
        // The ad has to be closed before the next request, or IsShowingFullScreen would still
        // report the old one.
        rig.w.world.Seconds(5.0);
    }
    EXPECT_EQ(shows, (std::vector<bool>{true, false, true, false}));
    // Two more interstitials were shown in half mode, yet the count stays at 2 and does not reach
    // 4.
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 2);
}

TEST(FacadeOnNetworks, FallbacksAreNotCountedAsImpressions) {
    NetworkRig rig(Net{0.0}, Net{0.0});
    rig.Boot();
    // With a limit of 1, a single counted ad would switch the mode to P50, so P100 at the end
    // confirms the zero count.
    rig.adds->SetAdLimit(1);
    rig.calling->ShowAds();
    rig.w.world.Seconds(2.0);
    rig.calling->ShowAds();
    EXPECT_EQ(rig.w.capture.Count("firebase", "Inhouse_Ad_Shown"), 2u);
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 0);
    EXPECT_EQ(rig.adds->Ads, ads::Adds::AdsPercentage::P100);
}

TEST(FacadeOnNetworks, ARewardedRequestWithNoNetworkAdPaysAtOnceAndOffersTheInHouseAd) {
    NetworkRig rig(Net{0.0}, Net{0.0});
    rig.Boot();
    rig.calling->ShowRewardedAds(rig.RewardCounter());
    EXPECT_EQ(rig.rewards, 1);
    EXPECT_TRUE(rig.inHouse->IsShowing);
    // Time for the in-house ad to run on: it must not pay a second reward on top of the one given
    // at the request.
    rig.w.world.Seconds(5.0);
    EXPECT_EQ(rig.rewards, 1);
}

TEST(FacadeOnNetworks, ReturningFromTheBackgroundShowsANetworkInterstitialUnlessAnAdWasJustShown) {
    NetworkRig rig;
    rig.adds->PrefKey = ads::Adds::AdPrefKey::IronSource;
    rig.Boot();
    rig.w.world.engine().ApplicationPause(true);
    rig.w.world.engine().ApplicationPause(false);
    // The ad is due 0.25 seconds after the return, so 0.2 is just before it and 0.2 + 0.1 = 0.3
    // just after.
    rig.w.world.Seconds(0.2);
    EXPECT_FALSE(rig.levelPlaySdk.IsShowingFullScreen()) << "a quarter of a second later";
    rig.w.world.Seconds(0.1);
    EXPECT_TRUE(rig.levelPlaySdk.IsShowingFullScreen());
    EXPECT_EQ(rig.w.capture.Count("firebase", "ad_impression"), static_cast<std::size_t>(rig.RevenueEvents("ironSource")))
        << "no decision event for an app-open ad";

    // The ad pauses the app; coming back from it shows nothing more.
    rig.w.world.engine().ApplicationPause(true);
    rig.w.world.engine().ApplicationPause(false);
    rig.w.world.Seconds(0.5);
    // A second request to the network already showing would surface as a failed display, and one
    // passed on to the other network as a displayed Max ad.
    EXPECT_EQ(rig.Count(SdkFlavour::LevelPlay, SdkEvent::DisplayFailed, AdFormat::Interstitial), 0);
    EXPECT_EQ(rig.Count(SdkFlavour::Max, SdkEvent::Displayed, AdFormat::Interstitial), 0);
}

}  // namespace
