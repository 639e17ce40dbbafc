// The ad framework's run state (the reward callback, the pause listeners, the
// counters, the download flags, the identifiers and the configuration)
// belongs to the engine: a second run in the same process starts afresh and
// leaves the first one's alone.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/AdsServices.h"
#include "platform/core/Services.h"

using namespace platform;
using ads::AddIds;
using ads::Adds;
using ads::AddsCalling;
using ads::AdsConfig;
using ads::AdsProvider;
using adstest::AdsWorld;
using adstest::Framework;

namespace {

// Names such as AddsCalling::callCount read the state of whichever engine is current. The same
// expression therefore gives the second run's value inside the inner block and the first run's
// value before and after it.
TEST(AdsRunState, ASecondRunStartsAfreshAndLeavesTheFirstAlone) {
    AdsWorld first;
    Framework a;
    first.world.Frame();
    a.max->rewardedReady = true;  // the reward stays pending until the network pays
    int paidInFirst = 0;
    // The callback holds paidInFirst by reference and stays unpaid until ClaimReward at the end of
    // the test, so the counter must live in the outer scope.
    a.calling->ShowRewardedAds([&paidInFirst] { ++paidInFirst; });
    ASSERT_FALSE(AddsCalling::Reward.IsEmpty());
    // Each value set here differs from a fresh run's value, so state leaking into the second run
    // would show. callCount, for example, is 3 here, 0 at the start of the second run, 11 at its
    // end and 3 again afterwards.
    AddsCalling::callCount = 3;
    Adds::AdsMissCount = 2;
    AdsProvider::Is_JsonLoaded = true;
    AdsProvider::IdsMatched = true;
    // The shipped id is copied out before the next line overwrites it, because the second run is
    // compared with the shipped value and not with the changed one.
    const std::string shippedRV = AddIds::AppLovinRVId;
    AddIds::AppLovinRVId = "r00000000000000a";
    first.world.engine().Service<AdsConfig>().storeDetailsUrl = "https://first.invalid/details";
    {
        AdsWorld second;  // current while it lives
        EXPECT_TRUE(AddsCalling::Reward.IsEmpty());
        EXPECT_TRUE(AddsCalling::onGamePaused.IsEmpty());
        EXPECT_EQ(AddsCalling::callCount, 0);
        EXPECT_EQ(Adds::AdsMissCount, 0);
        EXPECT_FALSE(AdsProvider::Is_JsonLoaded);
        EXPECT_FALSE(AdsProvider::IdsMatched);
        EXPECT_EQ(AddIds::AppLovinRVId, shippedRV) << "the identifiers come from its own configuration";
        EXPECT_NE(AdsConfig::Current().storeDetailsUrl, "https://first.invalid/details");

        // A reward in the second run is paid there and only there.
        Framework b;
        second.world.Frame();
        int paidInSecond = 0;
        b.calling->ShowRewardedAds([&paidInSecond] { ++paidInSecond; });  // nothing ready: paid at once
        EXPECT_EQ(paidInSecond, 1);
        EXPECT_EQ(paidInFirst, 0);
        // These two writes differ from the first run's 3 and true. If both runs shared storage,
        // the checks after the block would find 11 and false.
        AddsCalling::callCount = 11;
        AdsProvider::Is_JsonLoaded = false;
    }
    // The second world is destroyed by now, so these names reach the first engine's state again.
    EXPECT_EQ(AddsCalling::callCount, 3);
    EXPECT_EQ(Adds::AdsMissCount, 2);
    EXPECT_TRUE(AdsProvider::Is_JsonLoaded);
    EXPECT_TRUE(AdsProvider::IdsMatched);
    EXPECT_EQ(AddIds::AppLovinRVId, "r00000000000000a");
    EXPECT_EQ(AdsConfig::Current().storeDetailsUrl, "https://first.invalid/details");
    // Claiming pays the callback that has been pending since before the second run, taking
    // paidInFirst from 0 to 1.
    a.calling->ClaimReward();
    EXPECT_EQ(paidInFirst, 1) << "the first run's pending reward survived the second run";
}

TEST(AdsRunState, WithoutTheAdServicesTheConfigurationIsAMissingService) {
    // A bare engine is current but has no ad services, so the lookup must throw and name the type
    // it could not find.
    Engine engine;
    try {
        (void)AdsConfig::Current();
        ADD_FAILURE() << "no configuration without the ad services";
    } catch (const MissingServiceError& e) {
        EXPECT_EQ(e.TypeName(), "ads::AdsConfig");
    }
    // The same engine is used for both outcomes: one install makes the lookup succeed, and another
    // is refused instead of replacing the services already there.
    ads::InstallAdsServices(engine);
    EXPECT_NO_THROW((void)AdsConfig::Current());
    EXPECT_THROW(ads::InstallAdsServices(engine), DuplicateServiceError);
}

TEST(AdsRunState, AGivenConfigurationFillsTheIdentifiersOfItsEngine) {
    Engine engine;
    AdsConfig config;
    config.AppLovinInterstitialId = "i0000000000000c1";
    config.JsonLink = "https://ids.invalid/AdIds.json";
    config.admobTestAppId = "ca-app-pub-0000000000000000~0000000001";
    // Installing copies the given configuration into the identifiers. The names do not all match:
    // admobTestAppId ends up in Adds::AdmobAppId.
    ads::InstallAdsServices(engine, {.config = config});
    EXPECT_EQ(AddIds::AppLovinInterstitialId, "i0000000000000c1");
    EXPECT_EQ(AddIds::JsonLink, "https://ids.invalid/AdIds.json");
    EXPECT_EQ(Adds::AdmobAppId, "ca-app-pub-0000000000000000~0000000001");
}

TEST(AdsRunState, AnUnreadableConfigurationFileGivesEmptyValuesAndAnErrorLine) {
    // The capture starts before the install, because the error line is logged while the services
    // are being installed.
    LogCapture log;
    Engine engine;
    ads::InstallAdsServices(engine, {.configFile = "/nonexistent/ads.json"});
    EXPECT_TRUE(AddIds::AppLovinRVId.empty());
    EXPECT_TRUE(log.HasContaining("Ad settings file /nonexistent/ads.json")) << "the file is named";
}

}  // namespace
