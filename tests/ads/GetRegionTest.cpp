// The country lookup through the loopback server: the answers, the failures
// with their error lines, and the request released when the routine stops.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "AdsTestSupport.h"
#include "platform/sdk/AnalyticsSink.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/GetRegion.h"
#include "support/TestHttpServer.h"

using namespace platform;
using ads::AdsConfig;
using ads::GetRegion;
using adstest::AdsWorld;
using tavrel_test::TestHttpServer;

namespace {

// The lookup makes two requests, first for the address and then for the country of that address.
// The fixture points both at the loopback server, and has to do so before a test creates the
// GetRegion component.
class GetRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world's own configuration: it ends with the world.
        AdsConfig& config = w.world.engine().Service<AdsConfig>();
        config.ipEchoUrl = server.Url("/");
        config.geoLookupUrl = server.Url("/geo/");
        // The line end is not part of the address: the lookup has to trim it, or its country
        // request would not match the path used in Answer.
        server.ServeText("/", "203.0.113.7\n");
    }
    void Answer(const std::string& body) { server.ServeText("/geo/203.0.113.7/json/", body, "application/json"); }
    // Runs the lookup to its end (both requests done, the routine over).
    void RunLookup() {
        region = &SceneObject::Create("Region").AddComponent<GetRegion>();
        // Passes the two-second wait before the first request. After that, frames run until no
        // routine is left, because the answers come over a real connection and take an unknown
        // number of frames.
        w.world.Seconds(2.1);
        ASSERT_TRUE(w.FramesUntil([&] { return w.world.engine().ActiveRoutineCount() == 0; }));
    }

    // Declared before the world and so destroyed after it: a request still open at the end of a
    // test loses its client before its server.
    TestHttpServer server;
    AdsWorld w;
    GetRegion* region = nullptr;
};

// The match is exact in case and spacing. An answer without the country_name field stores 0 and
// counts as a normal result, so no error is logged for it.
TEST_F(GetRegionTest, OnlyTheExactNameRussiaStoresOne) {
    const std::pair<const char*, int> cases[] = {{R"({"country_name": "Russia", "ip": "x"})", 1},
                                                 {R"({"country_name": "russia"})", 0},
                                                 {R"({"country_name": "Russia "})", 0},
                                                 {R"({"country_name": "Germany"})", 0},
                                                 {R"({"city": "Berlin"})", 0}};
    for (const auto& [body, expected] : cases) {
        // Stores the opposite first, 0 where 1 is expected and 1 where 0 is, so the right value
        // can come only from the lookup's own write.
        Prefs::SetInt("IsRussia", 1 - expected);
        Answer(body);
        RunLookup();
        EXPECT_EQ(Prefs::GetInt("IsRussia"), expected) << body;
        Destroy(&region->GetSceneObject());
        w.world.Frame();
    }
    EXPECT_EQ(server.Hits("/geo/203.0.113.7/json/"), 5);
    EXPECT_EQ(w.world.log().ErrorCount(), 0u);
}

TEST_F(GetRegionTest, NothingIsAskedBeforeTwoSecondsOfRealTime) {
    Answer(R"({"country_name": "Russia"})");
    SceneObject::Create("Region").AddComponent<GetRegion>();
    Time::SetTimeScale(0.0f);  // real time: a stopped game does not delay it
    w.world.Seconds(1.9);
    EXPECT_EQ(server.Hits("/"), 0);
    ASSERT_TRUE(w.FramesUntil([&] { return Prefs::GetInt("IsRussia") == 1; }));
}

struct FailureCase {
    const char* name;
    std::function<void(TestHttpServer&)> arrange;
    const char* error;
};

TEST_F(GetRegionTest, FailuresLogTheirErrorAndKeepTheStoredValue) {
    const FailureCase cases[] = {
        {"echo 404", [](TestHttpServer& s) { s.FailWith("/", 404); }, "Failed to get IP address"},
        {"echo empty", [](TestHttpServer& s) { s.ServeText("/", "  \n"); }, "Failed to get IP address"},
        {"geo 500", [](TestHttpServer& s) { s.FailWith("/geo/203.0.113.7/json/", 500, "{}"); },
         "Failed to get country data"},
        {"geo missing", [](TestHttpServer&) {}, "Failed to get country data"},
        {"geo not JSON", [](TestHttpServer& s) { s.ServeText("/geo/203.0.113.7/json/", "<html>busy</html>"); },
         "Failed to get country data"},
        {"geo cut short",
         [](TestHttpServer& s) { s.CutShort("/geo/203.0.113.7/json/", R"({"country_name": "Rus)", 200); },
         "Failed to get country data"},
    };
    for (const auto& c : cases) {
        // The routes outlast a case, so both are reset before arrange changes one: the echo
        // answers and the country lookup gives 404. That is why "geo missing" arranges nothing.
        server.ServeText("/", "203.0.113.7\n");
        server.FailWith("/geo/203.0.113.7/json/", 404);
        c.arrange(server);
        Prefs::SetInt("IsRussia", 1);
        w.world.log().Clear();
        RunLookup();
        EXPECT_TRUE(w.world.log().Has(c.error)) << c.name;
        // In the echo cases the country route would fail too, so a single error also shows that
        // the lookup ends at the first failed step.
        EXPECT_EQ(w.world.log().ErrorCount(), 1u) << c.name;
        EXPECT_EQ(Prefs::GetInt("IsRussia"), 1) << c.name;
        Destroy(&region->GetSceneObject());
        w.world.Frame();
    }
}

struct ReportCase {
    const char* name;
    std::function<void(TestHttpServer&)> arrange;
    const char* expected;  // the "region" line of the events file
};

// The log is off in a headless run of the framework; the events file tells
// which step of the lookup failed and why. The address is never written.
TEST_F(GetRegionTest, TheOutcomeIsWrittenToTheEventsFile) {
    const ReportCase cases[] = {
        {"stored", [](TestHttpServer& s) { s.ServeText("/geo/203.0.113.7/json/", R"({"country_name": "Russia"})"); },
         R"({"kind":"region","outcome":"stored","country":"Russia","is_russia":1})"},
        {"echo 404", [](TestHttpServer& s) { s.FailWith("/", 404); },
         R"({"kind":"region","outcome":"failed","step":"ip_address","failure":"http_status","status":404,"error":"HTTP 404"})"},
        {"echo empty", [](TestHttpServer& s) { s.ServeText("/", " \n"); },
         R"({"kind":"region","outcome":"failed","step":"ip_address","failure":"empty_answer"})"},
        {"geo 500", [](TestHttpServer& s) { s.FailWith("/geo/203.0.113.7/json/", 500, "{}"); },
         R"({"kind":"region","outcome":"failed","step":"country","failure":"http_status","status":500,"error":"HTTP 500"})"},
        {"geo not JSON", [](TestHttpServer& s) { s.ServeText("/geo/203.0.113.7/json/", "<html>busy</html>"); },
         R"({"kind":"region","outcome":"failed","step":"country","failure":"not_json"})"},
    };
    testsupport::TempDir dir;
    const std::string events = dir.path() + "/events.jsonl";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The country route keeps the answer of the case before: an echo case fails before using
        // it, and the others replace it.
        server.ServeText("/", "203.0.113.7\n");
        c.arrange(server);
        // The cases share one path and each expects a single region line, so opening has to start
        // the file afresh.
        ASSERT_TRUE(AnalyticsSink::Current().SetEventsFile(events));
        RunLookup();
        // Closed before it is read, so that no line is still waiting in a buffer.
        AnalyticsSink::Current().CloseEventsFile();
        std::ifstream in(events);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.find(R"("kind":"region")") != std::string::npos) lines.push_back(line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
        EXPECT_EQ(lines[0].find("203.0.113.7"), std::string::npos);
        Destroy(&region->GetSceneObject());
        w.world.Frame();
    }
}

TEST_F(GetRegionTest, AnUnreachableEchoServiceIsAFailedLookup) {
    w.world.engine().Service<AdsConfig>().ipEchoUrl =
        "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/";
    RunLookup();
    EXPECT_TRUE(w.world.log().Has("Failed to get IP address"));
}

TEST_F(GetRegionTest, TheAddressIsEscapedAsOnePathSegment) {
    server.ServeText("/", "../admin?x=1");
    // The slash, the question mark and the equals sign become %2F, %3F and %3D while the dots
    // stay, so the whole answer remains one segment between /geo/ and /json/.
    server.ServeText("/geo/..%2Fadmin%3Fx%3D1/json/", R"({"country_name": "Russia"})");
    RunLookup();
    // The sum accepts a server that counts the hit under the escaped path or under the decoded
    // one; either way there is one request.
    EXPECT_EQ(server.Hits("/geo/..%2Fadmin%3Fx%3D1/json/") + server.Hits("/geo/../admin?x=1/json/"), 1);
    EXPECT_EQ(server.Hits("/admin"), 0);
}

TEST_F(GetRegionTest, StoppingTheRoutineWhileTheSecondRequestWaitsReleasesIt) {
    server.ServeSlowly("/geo/203.0.113.7/json/", R"({"country_name": "Russia"})", 4000);
    Prefs::SetInt("IsRussia", 0);
    region = &SceneObject::Create("Region").AddComponent<GetRegion>();
    w.world.Seconds(2.1);
    // From here the second request has reached the server and its answer is held back. The first
    // is finished by then, hence one active request.
    ASSERT_TRUE(w.FramesUntil([&] { return server.Hits("/geo/203.0.113.7/json/") == 1; }));
    EXPECT_EQ(w.http.ActiveCount(), 1u);
    // Deactivating the object stops its routine, and no frame runs before the next check, so the
    // release has to happen within this call.
    region->GetSceneObject().SetActive(false);
    EXPECT_EQ(w.http.ActiveCount(), 0u) << "released at once";
    // A few frames let anything the stopped routine left behind show itself as a stored value or
    // an error.
    w.world.Frames(5);
    EXPECT_EQ(Prefs::GetInt("IsRussia"), 0);
    EXPECT_EQ(w.world.log().ErrorCount(), 0u);
}

}  // namespace
