/*
 * Tests the Tenjin simulator by reading back what it reports to an AnalyticsCapture. Events sent
 * before Connect wait in a bounded queue and are delivered right behind the "connect" event, while
 * impressions get through only for mediation sources already subscribed. TestWorld supplies the
 * engine that owns the simulator, so GetInstance and Current reach the same object and a key given
 * through one is seen through the other.
 */
#include "platform/sdk/TenjinSim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

TEST(TenjinSim, GetInstanceIsTheEnginesSimulatorNowHoldingTheKey) {
    testsupport::TestWorld world;
    TenjinSim& tenjin = world.engine().Service<TenjinSim>();
    EXPECT_FALSE(tenjin.HasApiKey());
    // GetInstance creates nothing: it stores the key in the engine's existing service and returns
    // its address.
    EXPECT_EQ(TenjinSim::GetInstance(kKey), &tenjin);
    EXPECT_TRUE(tenjin.HasApiKey());
}

TEST(TenjinSim, GetInstanceWithoutTheServiceNamesIt) {
    // An engine with no services installed. The lookup must throw an error carrying the full type
    // name instead of returning a null pointer.
    Engine bare;
    try {
        TenjinSim::GetInstance(kKey);
        FAIL() << "expected MissingServiceError";
    } catch (const MissingServiceError& e) {
        EXPECT_EQ(e.TypeName(), "platform::TenjinSim");
    }
}

TEST(TenjinSim, EventsBeforeConnectArriveAfterTheConnectInOrder) {
    testsupport::TestWorld world;
    AnalyticsCapture capture;
    TenjinSim* client = TenjinSim::GetInstance(kKey);
    client->SendEvent("early one");
    client->SendEvent("early_two");
    EXPECT_TRUE(capture.Events().empty());
    EXPECT_EQ(client->PendingCount(), 2u);
    // Has to come before Connect, because the store is read back from the first parameter of the
    // connect event.
    client->SetAppStoreType(TenjinAppStore::GooglePlay);
    client->Connect();
    // Connecting again does nothing: the list below holds one "connect", and the early events are
    // not sent twice.
    client->Connect();
    client->SendEvent("late");
    EXPECT_EQ(capture.Names("tenjin"), (std::vector<std::string>{"connect", "early one", "early_two", "late"}));
    EXPECT_EQ(capture.Events()[0].params[0].Text(), "googleplay");
}

TEST(TenjinSim, WithoutAKeyItStaysDisconnectedAndNeverLogsTheKey) {
    testsupport::TestWorld world;
    LogCapture log;
    AnalyticsCapture capture;
    TenjinSim& tenjin = TenjinSim::Current();
    TenjinSim::GetInstance("")->Connect();
    EXPECT_FALSE(tenjin.IsConnected());
    EXPECT_TRUE(log.Has("Tenjin: the API key is empty"));
    EXPECT_TRUE(log.Has("Tenjin: cannot connect without an API key"));
    // The refused attempt is not final. The same object connects once it has been given a key.
    TenjinSim::GetInstance(kKey)->Connect();
    EXPECT_TRUE(tenjin.IsConnected());
    // Searches every captured line, including those from the successful connect, for the key text.
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find(kKey), std::string::npos);
}

TEST(TenjinSim, OnlySubscribedMediationImpressionsAreRecorded) {
    testsupport::TestWorld world;
    AnalyticsCapture capture;
    TenjinSim& tenjin = TenjinSim::Current();
    TenjinSim::GetInstance(kKey)->Connect();
    std::vector<MediationSdk> heard;
    tenjin.AddImpressionListener([&](MediationSdk sdk, const ImpressionRevenue&) { heard.push_back(sdk); });
    const ImpressionRevenue impression{"AppLovin", "0123456789abcdef", "INTER", 0.004, "USD"};
    // Sent before any subscription, so it is dropped for good and not held for later. Of the four
    // reports in this test two get through.
    tenjin.ReportImpression(MediationSdk::AppLovinMax, impression);
    tenjin.SubscribeAppLovinImpressions();
    tenjin.ReportImpression(MediationSdk::AppLovinMax, impression);
    // Subscribing to one source does not let the other one in.
    tenjin.ReportImpression(MediationSdk::IronSource, impression);
    tenjin.SubscribeIronSourceImpressions();
    tenjin.ReportImpression(MediationSdk::IronSource, impression);
    EXPECT_EQ(heard, (std::vector<MediationSdk>{MediationSdk::AppLovinMax, MediationSdk::IronSource}));
    const auto events = capture.Events();
    ASSERT_EQ(events.size(), 3u);  // connect + two impressions
    EXPECT_EQ(events[1].name, "impression_revenue");
    EXPECT_EQ(events[1].params[0].Text(), "applovin_max");
    EXPECT_EQ(events[2].params[0].Text(), "ironsource");
    // The source name comes first in the parameters and shifts the impression's fields by one, so
    // the revenue, its fourth field, is at index 4.
    EXPECT_DOUBLE_EQ(events[2].params[4].Number(), 0.004);
}

TEST(TenjinSim, PendingEventsAreCappedAndTheLossIsReported) {
    testsupport::TestWorld world;
    LogCapture log;
    AnalyticsCapture capture;
    TenjinSim& tenjin = TenjinSim::Current();
    TenjinSim::GetInstance(kKey);
    // Sends e0, e1 and so on, three more than fit. The oldest are discarded, so e0 to e2 are lost
    // and e3 is the first survivor.
    for (std::size_t i = 0; i < TenjinSim::kMaxPending + 3; ++i) tenjin.SendEvent("e" + std::to_string(i));
    EXPECT_EQ(tenjin.PendingCount(), TenjinSim::kMaxPending);
    tenjin.Connect();
    // Index 0 is the connect event, so the oldest kept event is at index 1.
    EXPECT_EQ(capture.Names("tenjin")[1], "e3");
    EXPECT_TRUE(log.Has("Tenjin: 3 events from before connecting were dropped"));
}

}  // namespace
}  // namespace platform
