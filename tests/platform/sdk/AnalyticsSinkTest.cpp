/*
 * Delivers events through an AnalyticsSink and checks what lands in its JSON-lines file and in
 * attached captures. The fixture puts an events file on the sink of its own world's engine; its
 * tests log through the Firebase and Tenjin simulators and read the file back while the sink still
 * has it open, so a line must reach the disk as it is delivered. The remaining tests use a sink
 * without an engine, and two engines side by side whose services must each reach their own sink.
 */
#include "platform/sdk/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "platform/sdk/FirebaseAnalyticsSim.h"
#include "platform/sdk/TenjinSim.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class EventsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() / "tavrel_events_test.jsonl").string();
        // The temporary stream closes at the semicolon, so the stale line is on disk before the
        // sink opens the path. SetEventsFile must start the file afresh: if it appended, the tests
        // would count three lines instead of two.
        std::ofstream(path) << "stale line from an earlier run\n";
        ASSERT_TRUE(sink().SetEventsFile(path));
    }
    void TearDown() override {
        // Windows refuses to delete an open file, and the world holding the sink outlives
        // TearDown, so the file is closed first.
        sink().CloseEventsFile();
        std::filesystem::remove(path);
    }
    AnalyticsSink& sink() { return world.engine().Service<AnalyticsSink>(); }
    testsupport::TestWorld world;
    std::string path;
};

TEST_F(EventsFileTest, EachDeliveredEventIsOneJsonLineWithParamsInOrder) {
    FirebaseAnalyticsSim& firebase = FirebaseAnalyticsSim::Current();
    firebase.LogEvent("Timer_Ad");
    firebase.LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                        {"currency", std::string("USD")},
                                        {"value", 0.5}});
    // The reserved prefix "ga_" gets this event dropped before it reaches the sink, so three calls
    // leave two lines.
    firebase.LogEvent("ga_dropped");
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // Compared as text, which pins the key order and the empty params array. The second line is
    // parsed, and its array positions prove the parameter order.
    EXPECT_EQ(lines[0], R"({"kind":"analytics","service":"firebase","event":"Timer_Ad","params":[]})");
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "ad_impression");
    ASSERT_EQ(second["params"].size(), 3u);
    EXPECT_EQ(second["params"][0]["name"], "ad_platform");
    EXPECT_EQ(second["params"][1]["name"], "currency");
    EXPECT_EQ(second["params"][2]["name"], "value");
    EXPECT_DOUBLE_EQ(second["params"][2]["value"].get<double>(), 0.5);
}

TEST_F(EventsFileTest, TenjinEventsCarryNoKeyAndInvalidTextIsWrittenSafely) {
    LogCapture log;
    TenjinSim& tenjin = TenjinSim::Current();
    const std::string key = "K3Y0123456789ABCDEFGHIJKLMNOPQRS";
    TenjinSim::GetInstance(key)->Connect();
    // The byte FF never occurs in UTF-8, and nlohmann's dump throws on it by default, so the
    // writer has to handle such text for the line to stay valid JSON.
    tenjin.SendEvent("bad \xFF utf8");
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(nlohmann::json::accept(lines[1]));
    for (const auto& l : lines) EXPECT_EQ(l.find(key), std::string::npos);
    for (const auto& t : log.Texts()) EXPECT_EQ(t.find(key), std::string::npos);
}

TEST(AnalyticsSink, AnUnopenableFileIsReportedAndEventsStillReachCaptures) {
    LogCapture log;
    AnalyticsSink sink;
    AnalyticsCapture capture(sink);
    EXPECT_FALSE(sink.SetEventsFile("/nonexistent-dir/events.jsonl"));
    EXPECT_TRUE(log.HasContaining("Analytics events file cannot be opened"));
    EXPECT_EQ(sink.EventsFile(), "");
    // A failed open leaves the sink without a file, yet delivery to captures goes on.
    sink.Deliver({"firebase", "x", {}});
    EXPECT_EQ(capture.Count("firebase", "x"), 1u);
}

TEST(AnalyticsSink, EachEngineDeliversToItsOwnSink) {
    testsupport::TempDir dir;
    const std::string pathA = dir.path() + "/a.jsonl";
    const std::string pathB = dir.path() + "/b.jsonl";
    {
        testsupport::TestWorld a;
        ASSERT_TRUE(a.engine().Service<AnalyticsSink>().SetEventsFile(pathA));
        testsupport::TestWorld b;  // current from here on
        ASSERT_TRUE(b.engine().Service<AnalyticsSink>().SetEventsFile(pathB));
        AnalyticsCapture captureA(a.engine().Service<AnalyticsSink>());
        b.engine().Service<FirebaseAnalyticsSim>().LogEvent("from_b");
        // World b is current here, so a simulator that looked up the current sink would send
        // from_a to b's file. The capture listens on a's sink alone and must not see from_b.
        a.engine().Service<FirebaseAnalyticsSim>().LogEvent("from_a");
        EXPECT_EQ(captureA.Names("firebase"), std::vector<std::string>{"from_a"});
    }
    const auto linesA = ReadLines(pathA);
    const auto linesB = ReadLines(pathB);
    ASSERT_EQ(linesA.size(), 1u);
    ASSERT_EQ(linesB.size(), 1u);
    EXPECT_NE(linesA[0].find("from_a"), std::string::npos);
    EXPECT_NE(linesB[0].find("from_b"), std::string::npos);
}

}  // namespace
}  // namespace platform
