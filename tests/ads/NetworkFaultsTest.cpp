// The framework against a misbehaving network, for each network in turn: the
// other one never fills, so every full-screen ad comes from the one under test.
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"

using namespace platform;
using adstest::Net;
using adstest::NetworkRig;

namespace {

// What differs between the two networks: the simulator, the preference that puts it first, and the
// platform name carried by its revenue events.
struct Side {
    const char* name;
    SdkFlavour sdk;
    ads::Adds::AdPrefKey pref;
    const char* revenuePlatform;
};
// Found by GoogleTest through argument lookup, so failures print the network's name instead of raw
// bytes.
void PrintTo(const Side& side, std::ostream* os) { *os << side.name; }

const Side kMax{"Max", SdkFlavour::Max, ads::Adds::AdPrefKey::Max, "AppLovin"};
const Side kLevelPlay{"LevelPlay", SdkFlavour::LevelPlay, ads::Adds::AdPrefKey::IronSource, "ironSource"};

// A rig whose network `side` behaves as `faults` say and whose other network
// never fills.
struct FaultRig : NetworkRig {
    // `faults` is pasted into the network's JSON block as it stands, so it must hold complete
    // "key": value pairs and repeat no key that Net already writes. An empty string adds nothing.
    FaultRig(const Side& side, const std::string& faults) : FaultRig(side, WithFaults(faults)) {}
    static Net WithFaults(const std::string& faults) {
        Net net;
        net.extra = faults;
        return net;
    }
    FaultRig(const Side& side, const Net& tested)
        : NetworkRig(side.sdk == SdkFlavour::Max ? tested : Net{0.0}, side.sdk == SdkFlavour::LevelPlay ? tested : Net{0.0}),
          sdk(side.sdk == SdkFlavour::Max ? static_cast<MediationSdkSim&>(maxSdk) : levelPlaySdk) {
        // Set before booting, so the first loads already run with the tested network preferred.
        adds->PrefKey = side.pref;
        Boot();
    }
    MediationSdkSim& sdk;
    // Time of the first matching callback, or -1 if none came, so a missing event fails a later
    // comparison instead of passing as an early one.
    double TimeOf(SdkEvent event, AdFormat format) const {
        for (const auto& s : seen)
            if (s.callback.event == event && s.callback.format == format) return s.at;
        return -1.0;
    }
};

class EachNetwork : public ::testing::TestWithParam<Side> {};
INSTANTIATE_TEST_SUITE_P(Network, EachNetwork, ::testing::Values(kMax, kLevelPlay),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EachNetwork, AHealthyRewardedAdPaysOnceAndReportsItsRevenue) {
    FaultRig rig(GetParam(), "");
    ASSERT_TRUE(GetParam().sdk == SdkFlavour::Max ? rig.max->IsRewardedLoaded() : rig.levelPlay->IsRewardedLoaded());
    rig.calling->ShowRewardedAds(rig.RewardCounter());
    // The ad is up after one frame, but watching takes 2 s, so no reward may have arrived yet.
    rig.w.world.Frame();
    EXPECT_TRUE(rig.sdk.IsShowingFullScreen());
    EXPECT_EQ(rig.rewards, 0) << "not before the network says so";
    rig.w.world.Seconds(4.0);
    EXPECT_EQ(rig.rewards, 1);
    EXPECT_EQ(rig.RevenueEvents(GetParam().revenuePlatform), 1);
    EXPECT_EQ(rig.w.capture.Count("firebase", "Inhouse_Ad_Shown"), 0u);
    // Covers the 0.5 s reload after the close.
    rig.w.world.Seconds(3.0);
    EXPECT_FALSE(rig.timer->IsAdPlaying) << "the close reloads, which releases the timer";
    EXPECT_TRUE(rig.calling->CanShowAppOpen);
    EXPECT_TRUE(GetParam().sdk == SdkFlavour::Max ? rig.max->IsRewardedLoaded() : rig.levelPlay->IsRewardedLoaded())
        << "the next one is loaded";
}

TEST_P(EachNetwork, DuplicateDisplayedAndRevenueCallbacksPayAndCountOnce) {
    FaultRig rig(GetParam(), R"("duplicateDisplayedRate": 1, "duplicateRevenueRate": 1)");
    rig.calling->ShowRewardedAds(rig.RewardCounter());
    rig.w.world.Seconds(6.0);
    // Checked first because a single revenue event proves nothing unless the network really sent
    // two callbacks.
    EXPECT_EQ(rig.Count(GetParam().sdk, SdkEvent::Revenue, AdFormat::Rewarded), 2) << "the network sent it twice";
    EXPECT_EQ(rig.RevenueEvents(GetParam().revenuePlatform), 1);
    EXPECT_EQ(rig.rewards, 1);
}

TEST_P(EachNetwork, ARewardAfterTheCloseIsStillPaidOnce) {
    FaultRig rig(GetParam(), R"("rewardAfterCloseRate": 1)");
    rig.calling->ShowRewardedAds(rig.RewardCounter());
    rig.w.world.Seconds(8.0);
    const double closed = rig.TimeOf(SdkEvent::Hidden, AdFormat::Rewarded);
    const double rewarded = rig.TimeOf(SdkEvent::Rewarded, AdFormat::Rewarded);
    // Guards the comparison below: with no close at all, `closed` would be -1 and any reward would
    // seem to come after it.
    ASSERT_GT(closed, 0.0);
    EXPECT_GT(rewarded, closed);
    EXPECT_EQ(rig.rewards, 1);
}

TEST_P(EachNetwork, ARewardNeverSentPaysNothingAndTheCloseStillReloads) {
    FaultRig rig(GetParam(), R"("rewardNeverRate": 1)");
    rig.calling->ShowRewardedAds(rig.RewardCounter());
    rig.w.world.Seconds(8.0);
    EXPECT_EQ(rig.rewards, 0);
    // One load from booting and one after the close, so a missing reward does not hold up the next
    // ad.
    EXPECT_EQ(rig.Count(GetParam().sdk, SdkEvent::Loaded, AdFormat::Rewarded), 2) << "loaded again after the close";
    EXPECT_FALSE(rig.timer->IsAdPlaying);
}

// Hidden never comes: the adapter's show watch gives up after its close wait
// and reloads, which clears the timer's ad-playing mark and re-allows app-open
// ads; until then both stay held.
TEST_P(EachNetwork, AHiddenNeverSentIsReleasedByTheShowWatch) {
    FaultRig rig(GetParam(), R"("hiddenNeverRate": 1)");
    rig.calling->ShowAds();
    // Watching ends after 2 s, so by now the ad is long gone from the screen and only its Hidden
    // callback is missing.
    rig.w.world.Seconds(10.0);
    EXPECT_FALSE(rig.sdk.IsShowingFullScreen()) << "the ad itself closed";
    EXPECT_EQ(rig.Count(GetParam().sdk, SdkEvent::Hidden, AdFormat::Interstitial), 0);
    EXPECT_TRUE(rig.timer->IsAdPlaying);
    EXPECT_FALSE(rig.calling->CanShowAppOpen);
    // Added on top of the ten seconds already spent, which leaves room for the watch to run out
    // and for the 0.5 s reload to finish.
    rig.w.world.Seconds(ads::detail::ShowWatch::kNoCloseSeconds);
    EXPECT_FALSE(rig.timer->IsAdPlaying);
    EXPECT_TRUE(rig.calling->CanShowAppOpen);
    EXPECT_EQ(rig.Count(GetParam().sdk, SdkEvent::Loaded, AdFormat::Interstitial), 2);
}

TEST_P(EachNetwork, AShowThatDoesNothingIsGivenUpOnAndTheAdStaysForTheNextRequest) {
    FaultRig rig(GetParam(), R"("showDoesNothingRate": 1)");
    rig.calling->ShowAds();
    rig.w.world.Seconds(1.0);
    EXPECT_FALSE(rig.sdk.IsShowingFullScreen());
    EXPECT_TRUE(rig.timer->IsAdPlaying);
    // Goes past the display wait by a few seconds; the check before it shows that the timer is
    // held until then.
    rig.w.world.Seconds(ads::detail::ShowWatch::kNoDisplaySeconds + 2.0);
    EXPECT_FALSE(rig.timer->IsAdPlaying);
    EXPECT_TRUE(rig.calling->CanShowAppOpen);
    EXPECT_EQ(rig.w.capture.Count("firebase", "Inhouse_Ad_Shown"), 0u)
        << "the network still says ready, so no fallback";
}

TEST_P(EachNetwork, ShowingWhileAnotherFullScreenAdIsUpFailsAndReloads) {
    FaultRig rig(GetParam(), "");
    rig.calling->ShowAds();
    rig.w.world.Frame();
    ASSERT_TRUE(rig.sdk.IsShowingFullScreen());
    // The interstitial runs for 2 s, so this request reaches a network that is still busy.
    rig.calling->ShowRewardedAds(rig.RewardCounter());
    rig.w.world.Seconds(0.1);
    // Becomes true only for a display failure with exactly this error code; a failure for another
    // reason does not count.
    bool refused = false;
    for (const auto& s : rig.seen)
        refused |= s.callback.event == SdkEvent::DisplayFailed && s.callback.error.code == SdkErrorCode::FullscreenAlreadyShowing;
    EXPECT_TRUE(refused);
    // Long enough for the interstitial to end, to show that the refused request is not paid
    // afterwards either.
    rig.w.world.Seconds(6.0);
    EXPECT_EQ(rig.rewards, 0);
}

TEST_P(EachNetwork, AnImpressionWithoutRevenueSendsNoRevenueEvent) {
    // A whole Net is needed here because `networks` is a key that Net already writes, so it cannot
    // go in as an extra fault.
    Net remnant;
    remnant.networks = R"([{"name": "NetF Remnant", "revenueMin": 0.01, "revenueMax": 0.01, "revenueAbsentRate": 1}])";
    FaultRig rig(GetParam(), remnant);
    rig.calling->ShowAds();
    rig.w.world.Seconds(4.0);
    // The callback arrives without an amount, so the zero below means that the adapter held the
    // event back, not that nothing came.
    EXPECT_EQ(rig.Count(GetParam().sdk, SdkEvent::Revenue, AdFormat::Interstitial), 1) << "the report came";
    EXPECT_EQ(rig.RevenueEvents(GetParam().revenuePlatform), 0);
    EXPECT_EQ(rig.w.capture.Count("firebase", "ad_impression"), 1u) << "only the facade's own decision event";
}

}  // namespace
