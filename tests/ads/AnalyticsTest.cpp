// Analytics: event-name cleaning, Firebase and Tenjin start-up, events in
// the capture and the events file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AdsTestSupport.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/AdsManager.h"
#include "ads/engagement/AdRevenueEvent.h"
#include "ads/engagement/TenjinAnalytics.h"
#include "platform/sdk/AnalyticsSink.h"

using namespace platform;
using ads::TenjinAnalytics;
using ads::ZebAnalytics;
using adstest::AdsWorld;

namespace {

// Checks what reaches the captured analytics events, the events file and the log when the ad
// components report screens and revenue. The tests that need services build their own AdsWorld,
// whose capture is attached to the analytics sink, and compare names and parameters in the order
// they were sent. ZebAnalytics sends a cleaned event name, while TenjinAnalytics sends the name as
// given and logs the cleaned form. Revenue reports keep their values uncleaned and are dropped
// when the network gives no revenue.
struct FilterCase {
    const char* in;
    const char* out;
};

TEST(EventNameFilter, CleansNamesTheSameWayInBothComponents) {
    // Everything before the first letter is dropped, so a name without letters becomes empty.
    // After that, each space becomes an underscore, and a run of other symbols becomes a single
    // one: "Hide.!Banner" gets one, but "Ad. " gets two, one for the dot and one for the space.
    // The two bytes of the accented letter count as one such run.
    const FilterCase cases[] = {
        {"BannerType 2", "BannerType_2"},
        {"12 Timer_Ad", "Timer_Ad"},
        {"1. 2 3..", ""},
        {"...", ""},
        {"", ""},
        {"Hide.!Banner", "Hide_Banner"},
        {"Hide_Banner!", "Hide_Banner_"},
        {"Ad. ", "Ad__"},
        {"Image Big Inhouse Clicked", "Image_Big_Inhouse_Clicked"},
        {"Video InhouseAd Inhouse Clicked", "Video_InhouseAd_Inhouse_Clicked"},
        {"9lives", "lives"},
        {"caf\xC3\xA9 ok", "caf__ok"},
        {"a--b", "a_b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZebAnalytics::Filter(c.in), c.out) << "'" << c.in << "'";
        EXPECT_EQ(TenjinAnalytics::Filter(c.in), c.out) << "'" << c.in << "'";
    }
}

TEST(ZebAnalyticsTest, LogScreenPrintsAndSendsTheCleanedNameInOrderAlsoToTheEventsFile) {
    AdsWorld w;
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/events.jsonl";
    // The sink belongs to the current world, so the file is opened only once the world exists.
    ASSERT_TRUE(AnalyticsSink::Current().SetEventsFile(file));
    auto& analytics = SceneObject::Create("Analytics").AddComponent<ZebAnalytics>();
    analytics.LogScreen("Timer_Ad");
    // The static bridge finds the component created above without a frame having run, and its
    // event lands between the two direct calls.
    ads::AdsManager::Analytics("BannerType 1");
    analytics.LogScreen("Ad!");
    AnalyticsSink::Current().CloseEventsFile();
    EXPECT_EQ(w.capture.Names("firebase"), (std::vector<std::string>{"Timer_Ad", "BannerType_1", "Ad_"}));
    EXPECT_TRUE(w.world.log().Has("BannerType_1"));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Searches the raw text, so it also fixes the compact form without a space after the colon.
    EXPECT_NE(text.str().find(R"("event":"BannerType_1")"), std::string::npos) << text.str();
}

TEST(ZebAnalyticsTest, StartUpChecksDependenciesAndCreatesTheDefaultAppOrPrintsTheStatus) {
    {
        AdsWorld w;
        SceneObject::Create("Analytics").AddComponent<ZebAnalytics>();
        w.world.Frame();
        w.firebase.WaitForDependencyCheck();
        EXPECT_TRUE(w.firebase.IsDefaultAppCreated());
        EXPECT_EQ(w.firebase.LogLevel(), FirebaseLogLevel::Debug);
    }
    {
        AdsWorld w;
        // Must come before the frame below, which runs the component's Start and with it the
        // dependency check.
        w.firebase.SetDependencyOutcome(FirebaseDependencyStatus::UnavailableMissing);
        SceneObject::Create("Analytics").AddComponent<ZebAnalytics>();
        w.world.Frame();
        // The check can still be running when the frame ends, so the test waits for it before
        // reading the result.
        w.firebase.WaitForDependencyCheck();
        EXPECT_FALSE(w.firebase.IsDefaultAppCreated());
        EXPECT_TRUE(w.world.log().Has(std::string("Could not resolve all Firebase dependencies: ") +
                                      FirebaseDependencyStatusName(FirebaseDependencyStatus::UnavailableMissing)));
    }
}

// The same static call reaches Firebase in the LogScreen test, where a component exists. Here it
// must neither send nor log an error.
TEST(ZebAnalyticsTest, WithoutAnAnalyticsObjectTheBridgeDropsTheEventQuietly) {
    AdsWorld w;
    ads::AdsManager::Analytics("ad_impression");
    EXPECT_TRUE(w.capture.Names("firebase").empty());
    EXPECT_EQ(w.world.log().ErrorCount(), 0u);
}

TEST(TenjinAnalyticsTest, ConnectsAfterATenthOfASecondAndSendsTheUncleanedName) {
    AdsWorld w;
    auto& first = SceneObject::Create("Tenjin").AddComponent<TenjinAnalytics>();
    SceneObject::Create("Tenjin Copy").AddComponent<TenjinAnalytics>();
    // The message joins "Instance" and the object's name without a space. It appears before any
    // frame has run, so the duplicate is noticed while the component is being added, and the first
    // instance stays in charge.
    EXPECT_TRUE(w.world.log().Has("Double TenjinAnalytics InstanceTenjin Copy"));
    EXPECT_EQ(TenjinAnalytics::Instance(), &first);
    w.world.Frame();
    // One frame at 60 per second is about 0.017 seconds, still short of the 0.1 second delay; the
    // further 0.15 seconds go past it.
    EXPECT_FALSE(w.tenjin.IsConnected());
    w.world.Seconds(0.15);
    EXPECT_TRUE(w.tenjin.IsConnected());
    EXPECT_EQ(w.tenjin.AppStoreType(), TenjinAppStore::GooglePlay);
    EXPECT_EQ(first.GetTenjin(), &w.tenjin);
    first.LogScreen("12 Level Done!");
    EXPECT_EQ(w.capture.Count("tenjin", "12 Level Done!"), 1u);
    // The log shows the cleaned form: the leading "12 " is dropped, and the space and the
    // exclamation mark each become an underscore.
    EXPECT_TRUE(w.world.log().Has("Level_Done_"));
}

// Keeps the sending order, so comparing the result checks the order and number of parameters as
// well as their names.
std::vector<std::string> ParamNames(const AnalyticsEvent& e) {
    std::vector<std::string> names;
    for (const auto& p : e.params) names.push_back(p.name);
    return names;
}

TEST(AdRevenueEventTest, EachNetworkSendsSixParametersInItsOwnOrderAndLevelPlayOnlyWithRevenue) {
    AdsWorld w;
    // The last field is the revenue; without a value the report is refused just like a null
    // pointer, and no event is sent.
    ads::detail::LevelPlayImpressionData noRevenue{"netb", "NetB Bidding", "interstitial", std::nullopt};
    EXPECT_FALSE(ads::detail::LogLevelPlayRevenue(nullptr)) << "an empty report";
    EXPECT_FALSE(ads::detail::LogLevelPlayRevenue(&noRevenue));
    EXPECT_TRUE(w.capture.Events().empty());

    EXPECT_TRUE(ads::detail::LogMaxRevenue({"NetA Exchange", "a4c123b1612dd272", "INTER", 0.0125}));
    ads::detail::LevelPlayImpressionData paid{"ironSource", "Bidding", "rewarded_video", 0.5};
    EXPECT_TRUE(ads::detail::LogLevelPlayRevenue(&paid));

    const auto events = w.capture.Events();
    ASSERT_EQ(events.size(), 2u);
    const AnalyticsEvent& max = events[0];
    EXPECT_EQ(max.name, "ad_impression");
    EXPECT_EQ(ParamNames(max), (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                                         "value", "currency"}));
    EXPECT_EQ(max.params[0].Text(), "AppLovin");
    EXPECT_EQ(max.params[1].Text(), "NetA Exchange") << "sent as given, not cleaned";
    EXPECT_EQ(max.params[2].Text(), "a4c123b1612dd272");
    EXPECT_EQ(max.params[3].Text(), "INTER");
    EXPECT_DOUBLE_EQ(max.params[4].Number(), 0.0125);
    EXPECT_EQ(max.params[5].Text(), "USD");

    const AnalyticsEvent& levelPlay = events[1];
    EXPECT_EQ(levelPlay.name, "ad_impression");
    EXPECT_EQ(ParamNames(levelPlay), (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                                               "ad_format", "currency", "value"}));
    EXPECT_EQ(levelPlay.params[0].Text(), "ironSource");
    // The second field of the report goes out as ad_unit_name, and index 4 holds the currency here
    // where the Max event has the value.
    EXPECT_EQ(levelPlay.params[2].Text(), "Bidding");
    EXPECT_EQ(levelPlay.params[3].Text(), "rewarded_video");
    EXPECT_EQ(levelPlay.params[4].Text(), "USD");
    EXPECT_DOUBLE_EQ(levelPlay.params[5].Number(), 0.5);
}

TEST(AnalyticsSecrets, TheTenjinKeyTheKeystorePasswordAndTheSdkKeysNeverReachTheLog) {
    AdsWorld w;
    adstest::Framework f(adstest::FrameworkOptions{.withProvider = true});
    SceneObject::Create("Tenjin").AddComponent<TenjinAnalytics>();
    // The result is not checked, because the log is searched whether or not the file arrives
    // within 20 seconds.
    w.FramesUntil([] { return ads::AdsProvider::Is_JsonLoaded.Get(); });
    // One second covers the 0.1 second delay before Tenjin connects, so lines logged while
    // connecting are searched too.
    w.world.Seconds(1.0);
    // find returns 0 for an empty text, so an empty secret would seem to be present in every line;
    // these assertions stop the test with a clear cause instead.
    ASSERT_FALSE(ads::AddIds::KeyPass.empty());
    ASSERT_FALSE(ads::AddIds::TenjinSdkId.empty());
    for (const auto& line : w.world.log().Texts()) {
        EXPECT_EQ(line.find(ads::AddIds::KeyPass), std::string::npos) << line;
        EXPECT_EQ(line.find(ads::AddIds::TenjinSdkId), std::string::npos) << line;
        for (const auto& account : ads::AdsConfig::Current().sdkKeys)
            EXPECT_EQ(line.find(account.sdkKey), std::string::npos) << line;
    }
}

}  // namespace
