// The remote ad-ids file: download over the loopback server, parsing,
// applying in order, comparison and reloads, and every failure path.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "AdsTestSupport.h"
#include "platform/sdk/AnalyticsSink.h"
#include "support/TestHttpServer.h"

using namespace platform;
using ads::AddIds;
using ads::Adds;
using ads::AdsProvider;
using adstest::AdsWorld;
using adstest::Framework;
using adstest::TraceCount;
using tavrel_test::TestHttpServer;

namespace {

// Runs the ads provider against a loopback HTTP server and checks what a downloaded ad-ids file
// changes in the framework. SetUp gives a test a fresh world with known identifiers; Run or
// RunBody then sets the address, builds the framework and runs frames until the provider reports
// that it is done. After that the test reads the static identifiers, the component fields, the
// call trace, the log or the events file. Identifiers, flags and trace are static, so tests that
// loop over cases call NewRun first in each pass.
class AdsProviderTest : public ::testing::Test {
protected:
    void SetUp() override { NewRun(); }
    // A fresh run (a new world: the framework's statics start afresh) with
    // known built-in identifiers; the server stays.
    void NewRun() {
        f.reset();
        // Without this reset the assignment below would build the new world first and destroy the
        // old one afterwards, so the old teardown would run with the new world already in place.
        w.reset();
        w = std::make_unique<AdsWorld>();
        // Assigned after the world is built, because a new world resets the framework's statics
        // and would discard earlier values.
        AddIds::AppLovinBannerId = "b000000000000001";
        AddIds::AppLovinBanner2Id = "b000000000000002";
        AddIds::AppLovinInterstitialId = "i000000000000001";
        AddIds::AppLovinRVId = "r000000000000001";
        AddIds::AppLovinNativeBannerId = "n000000000000001";
        AddIds::LevelPlayAppkey = "a00000001";
    }
    // Starts the framework with the provider fetching `url`; runs frames
    // until the file has been processed.
    Framework& Run(const std::string& url) {
        // The address must be in place before the framework exists, since the provider starts its
        // download when it first runs.
        AddIds::JsonLink = url;
        f = std::make_unique<Framework>(adstest::FrameworkOptions{.withProvider = true});
        // Waits at most 20 seconds of wall-clock time. A timeout is recorded as a failure but does
        // not end the test, so the caller still gets a framework, owned by the fixture and valid
        // until the next Run or NewRun.
        EXPECT_TRUE(w->FramesUntil([] { return AdsProvider::Is_JsonLoaded.Get(); }));
        return *f;
    }
    // Serves `body` and runs the provider on it.
    Framework& RunBody(const std::string& body) {
        server.ServeText("/AdIds.json", body, "application/json");
        return Run(server.Url("/AdIds.json"));
    }
    // The "ad_ids" records of the events file.
    static std::vector<nlohmann::json> AdIdsRecords(const std::string& path) {
        std::vector<nlohmann::json> records;
        std::ifstream in(path);
        // Each line must be a complete JSON document, since parse throws otherwise. A record
        // without a "kind" reads as empty text and is passed over, and a file that cannot be
        // opened gives an empty list.
        for (std::string line; std::getline(in, line);) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record.value("kind", "") == "ad_ids") records.push_back(std::move(record));
        }
        return records;
    }
    // Covers the four identifiers that take part in the comparison; the second banner and the
    // native banner are left out.
    void ExpectBuiltInIdsKept() {
        EXPECT_EQ(AddIds::AppLovinBannerId, "b000000000000001");
        EXPECT_EQ(AddIds::AppLovinInterstitialId, "i000000000000001");
        EXPECT_EQ(AddIds::AppLovinRVId, "r000000000000001");
        EXPECT_EQ(AddIds::LevelPlayAppkey, "a00000001");
    }

    TestHttpServer server;  // outlives the client, so its connections close first
    std::unique_ptr<AdsWorld> w;
    // Declared last and so destroyed first, before the world that owns the objects its raw
    // pointers refer to.
    std::unique_ptr<Framework> f;
};

TEST_F(AdsProviderTest, ASuccessfulFileIsAppliedToIdsAndSettings) {
    auto& fw = RunBody(R"({"Android": [{
        "AppLovinBannerId": "b000000000000001", "AppLovinBanner2Id": "b00000000000000b",
        "AppLovinInterstitialId": "i000000000000001", "AppLovinRVId": "r000000000000001",
        "AppLovinNativeBannerId": "n00000000000000n", "IronSourceAppKey": "a00000001",
        "ad_miss_count": "2", "Ads_Percentage": "50", "ad_provider": "AppLovin",
        "Disable_Inhouse_Ads": "no", "Disable_Ads": "No", "TimeInSec": "45.5", "CoolDownTime": "12",
        "LogImpressions": "yes", "AdsLimit": "7", "Unrelated": "ignored"}], "iOS": [{}]})");
    EXPECT_TRUE(AdsProvider::Is_JsonLoaded);
    // These two identifiers differ from the built-in ones yet IdsMatched is true below, because
    // neither belongs to the four that are compared.
    EXPECT_EQ(AddIds::AppLovinBanner2Id, "b00000000000000b");
    EXPECT_EQ(AddIds::AppLovinNativeBannerId, "n00000000000000n");
    EXPECT_EQ(Adds::AdsMissCount, 2);
    EXPECT_EQ(fw.adds->Ads, Adds::AdsPercentage::P50);
    // The provider text "AppLovin" selects Max for both full-screen ads and banners; other tests
    // reach the same value with "max".
    EXPECT_EQ(fw.adds->PrefKey, Adds::AdPrefKey::Max);
    EXPECT_EQ(fw.adds->BannerPrefKey, Adds::AdPrefKey::Max);
    EXPECT_EQ(fw.adds->DisableInhouse, Adds::Status::No);
    EXPECT_EQ(fw.adds->DisableAds, Adds::Status::No);
    EXPECT_EQ(fw.adds->AdsLimit, 7);
    EXPECT_FLOAT_EQ(fw.timer->TimeToEnd, 45.5f);
    EXPECT_FLOAT_EQ(fw.timer->CoolDownTime, 12.0f);
    // TimeToEnd keeps the plain interval while the running countdown gets twice as much: 45.5 * 2
    // = 91.
    EXPECT_FLOAT_EQ(fw.timer->tempTime, 91.0f) << "refilled, doubled in P50";
    EXPECT_TRUE(AdsProvider::IdsMatched);
    EXPECT_TRUE(w->world.log().Has("MatchedTrue"));
    EXPECT_EQ(TraceCount("max.LoadAds") + TraceCount("lp.LoadAds"), 0) << "same ids: no reload";
    // The order is banner, interstitial, rewarded, app key. AddidsFromjson uses the same four
    // positions for each entry, which the bit masks in MissingIdCase rely on.
    EXPECT_EQ(fw.provider->AddidsFromScript,
              (std::vector<std::string>{"b000000000000001", "i000000000000001", "r000000000000001", "a00000001"}));
    EXPECT_EQ(server.Hits("/AdIds.json"), 1);
}

TEST_F(AdsProviderTest, NumbersCountAsTextMissingMembersKeepValuesAndEmptyTextReplaces) {
    // The values are bare JSON numbers here, where the test above has them quoted; both forms must
    // give the same settings.
    RunBody(R"({"Android": [{"AppLovinRVId": "", "ad_miss_count": 3, "TimeInSec": 30, "AdsLimit": 2}]})");
    EXPECT_EQ(AddIds::AppLovinRVId, "") << "a present empty text replaces";
    EXPECT_EQ(AddIds::AppLovinBannerId, "b000000000000001") << "a missing member keeps the value";
    EXPECT_EQ(Adds::AdsMissCount, 3);
    EXPECT_FLOAT_EQ(f->timer->TimeToEnd, 30.0f);
    EXPECT_EQ(f->adds->AdsLimit, 2);
    EXPECT_FALSE(AdsProvider::IdsMatched) << "the empty rewarded id is not a built-in one";
}

// Entries are applied in list order, so the later one overwrites the identifiers, but IdsMatched
// looks only at positions 0 to 3, which come from the first entry. The adapters are therefore not
// reloaded even though the identifiers now in force differ from the built-in ones.
TEST_F(AdsProviderTest, TwoEntriesTheSecondWinsAndOnlyTheFirstFourIdsAreCompared) {
    auto& fw = RunBody(R"({"Android": [
        {"AppLovinBannerId": "b000000000000001", "AppLovinInterstitialId": "i000000000000001",
         "AppLovinRVId": "r000000000000001", "IronSourceAppKey": "a00000001", "ad_provider": "max", "AdsLimit": "4"},
        {"AppLovinBannerId": "bffffffffffffff2", "AppLovinInterstitialId": "iffffffffffffff2",
         "AppLovinRVId": "rffffffffffffff2", "IronSourceAppKey": "affffff02", "ad_provider": "is"}]})");
    EXPECT_EQ(AddIds::AppLovinBannerId, "bffffffffffffff2");
    EXPECT_EQ(AddIds::LevelPlayAppkey, "affffff02");
    EXPECT_EQ(fw.adds->PrefKey, Adds::AdPrefKey::IronSource);
    EXPECT_EQ(fw.adds->AdsLimit, 4) << "the second entry's missing limit changes nothing";
    // Two entries with four positions each make 8.
    EXPECT_EQ(fw.provider->AddidsFromjson.size(), 8u);
    EXPECT_TRUE(AdsProvider::IdsMatched) << "the first four equal the built-in ones";
    EXPECT_EQ(TraceCount("max.LoadAds"), 0);
}

// The comparison asks whether a downloaded identifier occurs anywhere among the built-in ones, not
// whether it sits at the same position. Here the rewarded member carries the built-in banner
// identifier and still passes.
TEST_F(AdsProviderTest, AnIdEqualToADifferentBuiltInIdStillCountsAsMatched) {
    RunBody(R"({"Android": [{"AppLovinBannerId": "b000000000000001", "AppLovinInterstitialId": "i000000000000001",
        "AppLovinRVId": "b000000000000001", "IronSourceAppKey": "a00000001"}]})");
    EXPECT_TRUE(AdsProvider::IdsMatched);
    EXPECT_EQ(AddIds::AppLovinRVId, "b000000000000001");
}

// One entry of the "Android" list with the expected comparison result. Bits 0 to 3 of the mask
// stand for banner, interstitial, rewarded and app key, so 0b1000 means that only the app key is
// absent.
struct MissingIdCase {
    const char* entry;
    unsigned missing;  // bit i: position i of AddidsFromjson has no value
    bool matched;
};

// A member the entry lacks keeps the identifier in force, but it is no
// downloaded identifier, so the comparison fails and both adapters reload.
TEST_F(AdsProviderTest, AnIdentifierMissingFromTheEntryIsNotMatchedAndReloadsBothAdapters) {
    const MissingIdCase cases[] = {
        {R"({"AppLovinBannerId": "b000000000000001", "AppLovinInterstitialId": "i000000000000001",
             "AppLovinRVId": "r000000000000001", "IronSourceAppKey": "a00000001"})",
         0b0000, true},
        {R"({"AppLovinInterstitialId": "i000000000000001", "AppLovinRVId": "r000000000000001",
             "IronSourceAppKey": "a00000001"})",
         0b0001, false},
        {R"({"AppLovinBannerId": "b000000000000001", "AppLovinInterstitialId": "i000000000000001",
             "AppLovinRVId": "r000000000000001"})",
         0b1000, false},
        {R"({"ad_provider": "max"})", 0b1111, false},
    };
    for (const auto& c : cases) {
        NewRun();
        auto& fw = RunBody(std::string(R"({"Android": [)") + c.entry + "]}");
        EXPECT_EQ(AdsProvider::IdsMatched, c.matched) << c.entry;
        EXPECT_TRUE(w->world.log().Has(c.matched ? "MatchedTrue" : "MatchedFalse")) << c.entry;
        // An absent identifier still takes its position as an empty optional, so the size stays 4
        // even for the entry that names none. The assertion also guards the indexing below.
        ASSERT_EQ(fw.provider->AddidsFromjson.size(), 4u) << c.entry;
        // With the mask 0b1000, shifting by 3 leaves 1, so position 3 must be empty; shifting by
        // 0, 1 or 2 leaves an even number, so those positions must hold a value.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(fw.provider->AddidsFromjson[i].has_value(), ((c.missing >> i) & 1u) == 0) << c.entry << " at " << i;
        EXPECT_EQ(TraceCount("max.LoadAds"), c.matched ? 0 : 1) << c.entry;
        EXPECT_EQ(TraceCount("lp.LoadAds"), c.matched ? 0 : 1) << c.entry;
        ExpectBuiltInIdsKept();
        // The root is destroyed while its world is still alive, followed by one frame, so the case
        // is over before NewRun replaces the world. The pointers in fw must not be used after
        // this.
        Destroy(fw.root);
        w->world.Frame();
        w->world.log().Clear();
    }
}

TEST_F(AdsProviderTest, NewIdsReloadBothAdaptersMaxFirst) {
    RunBody(R"({"Android": [{"AppLovinInterstitialId": "i0000000000000ff"}]})");
    EXPECT_FALSE(AdsProvider::IdsMatched);
    EXPECT_TRUE(w->world.log().Has("MatchedFalse"));
    // The trace is emptied when the world is built and is shared by all fakes, so entries 0 and 1
    // are the first adapter calls of this run and show their order. The size is asserted because
    // both are indexed.
    ASSERT_GE(adstest::Trace().size(), 2u);
    EXPECT_EQ(adstest::Trace()[0], "max.LoadAds");
    EXPECT_EQ(adstest::Trace()[1], "lp.LoadAds");
    EXPECT_EQ(AddIds::AppLovinInterstitialId, "i0000000000000ff");
}

// Letter case does not matter in the yes/no members: "YES" and "Yes" both switch on, just as "no"
// and "No" both switch off in the first test.
TEST_F(AdsProviderTest, DisableAdsInCapitalsSwitchesAdsOffAndHidesEverything) {
    auto& fw = RunBody(R"({"Android": [{"Disable_Ads": "YES", "Disable_Inhouse_Ads": "Yes"}]})");
    EXPECT_EQ(fw.adds->DisableAds, Adds::Status::Yes);
    EXPECT_EQ(fw.adds->DisableInhouse, Adds::Status::Yes);
    // TraceCount compares whole entries, so a call that hides one banner by identifier, traced as
    // "max.HideBanner:" plus the identifier, would not be counted here.
    EXPECT_EQ(TraceCount("max.HideBanner"), 1);
    EXPECT_EQ(TraceCount("InHouseAd.Hide"), 1);
}

struct TimerCase {
    const char* entry;
    bool stopped;
};

// A negative interval stops the timer as well. Only the "20" row is usable, and only there is the
// cooldown of 9 taken over.
TEST_F(AdsProviderTest, AZeroMissingOrNonNumericIntervalStopsTheTimerAndIgnoresTheCooldown) {
    const TimerCase cases[] = {{R"({"TimeInSec": "0", "CoolDownTime": "9"})", true},
                               {R"({"CoolDownTime": "9"})", true},
                               {R"({"TimeInSec": "soon", "CoolDownTime": "9"})", true},
                               {R"({"TimeInSec": "-5", "CoolDownTime": "9"})", true},
                               {R"({"TimeInSec": "20", "CoolDownTime": "9"})", false}};
    for (const auto& c : cases) {
        NewRun();
        RunBody(std::string(R"({"Android": [)") + c.entry + "]}");
        EXPECT_EQ(f->timer->Stop, c.stopped) << c.entry;
        // When the interval is unusable, the timer keeps a cooldown of 1 and an interval of 60,
        // neither of which occurs in the rows, so a value taken from the file would show.
        EXPECT_FLOAT_EQ(f->timer->CoolDownTime, c.stopped ? 1.0f : 9.0f) << c.entry;
        EXPECT_FLOAT_EQ(f->timer->TimeToEnd, c.stopped ? 60.0f : 20.0f) << c.entry;
        Destroy(f->root);
        w->world.Frame();
    }
}

TEST_F(AdsProviderTest, IntegerMembersReadOnlyWholeNumbers) {
    // Surrounding blanks and a sign are accepted, but the rest must be a whole number: "2.0" gives
    // 0, not 2. 99999999999 does not fit a 32-bit int and gives 0 too, so a caller cannot tell a
    // bad text from a real zero.
    const std::pair<const char*, int> cases[] = {{"2", 2}, {" 2 ", 2}, {"+2", 2}, {"-1", -1}, {"2.0", 0},
                                                 {"two", 0}, {"", 0}, {"99999999999", 0}};
    for (const auto& [text, value] : cases) EXPECT_EQ(AdsProvider::ParseInt(std::string(text)), value) << text;
    EXPECT_EQ(AdsProvider::ParseInt(std::nullopt), 0);
}

// Unsuccessful downloads: built-in values stay, in-house off, done, silent.
TEST_F(AdsProviderTest, FailedDownloadsKeepBuiltInIdsSwitchInHouseOffAndStillFinish) {
    server.FailWith("/missing.json", 404, "not here");
    // The slow and the cut reply carry a rewarded identifier unlike the built-in one, so applying
    // any part of them would fail ExpectBuiltInIdsKept.
    server.ServeSlowly("/slow.json", R"({"Android": [{"AppLovinRVId": "rslow"}]})", 3000);
    server.CutShort("/cut.json", R"({"Android": [{"AppLovinRVId": "rc)", 400);
    const std::string cases[] = {server.Url("/missing.json"),
                                 "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/AdIds.json",
                                 server.Url("/slow.json"), server.Url("/cut.json")};
    HttpSettings settings;
    settings.connectTimeoutSeconds = 1.0;
    settings.totalTimeoutSeconds = 0.5;
    for (const auto& url : cases) {
        NewRun();
        // Each world has its own HTTP client, so the limits are set again after NewRun, and before
        // Run because that starts the download.
        w->http.SetSettings(settings);
        auto& fw = Run(url);
        EXPECT_TRUE(AdsProvider::Is_JsonLoaded) << url;
        EXPECT_EQ(fw.adds->DisableInhouse, Adds::Status::Yes) << url;
        ExpectBuiltInIdsKept();
        // This silence separates a failed download from a reply with unusable content, which the
        // next test expects to log an error.
        EXPECT_EQ(w->world.log().ErrorCount(), 0u) << url << ": nothing is logged";
        EXPECT_EQ(TraceCount("max.LoadAds") + TraceCount("lp.LoadAds"), 0) << url;
        EXPECT_EQ(w->http.ActiveCount(), 0u);
        Destroy(fw.root);
        w->world.Frame();
        w->world.log().Clear();
    }
}

// Successful replies without usable entries: handled like a failed download,
// with an error line.
TEST_F(AdsProviderTest, RepliesWithoutUsableEntriesKeepBuiltInIdsLogAnErrorAndStillFinish) {
    // The rows follow the ways a reply can fail: text that is not JSON, then no "Android" member,
    // one that is an object, a list at the top level, and finally lists that are empty or hold no
    // object.
    const std::pair<const char*, const char*> cases[] = {
        {"<html>not json</html>", "is not JSON"},
        {R"({"iOS": [{"AppLovinRVId": "r1"}]})", R"(has no "Android" list)"},
        {R"({"Android": {"AppLovinRVId": "r1"}})", R"(has no "Android" list)"},
        {R"([{"AppLovinRVId": "r1"}])", R"(has no "Android" list)"},
        {R"({"Android": []})", R"(has no entry in "Android")"},
        {R"({"Android": ["r1", 5, null]})", R"(has no entry in "Android")"},
    };
    for (const auto& [body, message] : cases) {
        NewRun();
        w->world.log().Clear();
        auto& fw = RunBody(body);
        EXPECT_TRUE(AdsProvider::Is_JsonLoaded) << body;
        EXPECT_TRUE(w->world.log().HasContaining(message)) << body;
        EXPECT_EQ(fw.adds->DisableInhouse, Adds::Status::Yes) << body;
        // False here does not lead to a reload, unlike a mismatch found in an applied file:
        // nothing was downloaded to compare, and the adapters go on with the built-in identifiers.
        EXPECT_FALSE(AdsProvider::IdsMatched) << body;
        EXPECT_TRUE(fw.provider->AddidsFromjson.empty()) << body;
        ExpectBuiltInIdsKept();
        EXPECT_EQ(TraceCount("max.LoadAds") + TraceCount("lp.LoadAds"), 0) << body;
        Destroy(fw.root);
        w->world.Frame();
    }
}

TEST_F(AdsProviderTest, EntriesThatAreNotObjectsAreSkippedWithAnErrorAndTheOthersApply) {
    RunBody(R"({"Android": [7, {"AppLovinBannerId": "b000000000000001", "AppLovinInterstitialId": "i000000000000001",
        "AppLovinRVId": "r000000000000001", "IronSourceAppKey": "a00000001", "ad_miss_count": "1"}]})");
    // The number in the message is the zero-based position in the list, so the 7 is entry 0. It
    // adds no empty identifiers to the comparison, which would otherwise fail.
    EXPECT_TRUE(w->world.log().HasContaining(R"("Android" entry 0 is not an object)"));
    EXPECT_EQ(Adds::AdsMissCount, 1);
    EXPECT_TRUE(AdsProvider::IdsMatched);
}

TEST_F(AdsProviderTest, AnEmptyAddressMeansNoDownloadInHouseOffAndNeverLoaded) {
    AddIds::JsonLink = "";
    // Built directly and not through Run, which would wait its full 20 seconds for a flag that
    // stays false without an address.
    f = std::make_unique<Framework>(adstest::FrameworkOptions{.withProvider = true});
    w->world.Frames(30);
    EXPECT_FALSE(AdsProvider::Is_JsonLoaded);
    EXPECT_EQ(f->adds->DisableInhouse, Adds::Status::Yes);
    // The built-in identifiers are collected even when no download is made.
    EXPECT_EQ(f->provider->AddidsFromScript.size(), 4u);
    EXPECT_EQ(w->http.ActiveCount(), 0u);
}

TEST_F(AdsProviderTest, AFileAddressIsFetchedTheSameWay) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/AdIds.json";
    {
        std::FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(R"({"Android": [{"ad_provider": "max"}]})", out);
        // Closing flushes the buffered text to disk, so the whole file is there when Run fetches
        // it.
        std::fclose(out);
    }
    auto& fw = Run("file://" + path);
    EXPECT_EQ(fw.adds->PrefKey, Adds::AdPrefKey::Max);
}

// A headless run has the framework's log switched off; the events file says
// how the download ended and so why the built-in identifiers stayed.
TEST_F(AdsProviderTest, EveryOutcomeOfTheDownloadIsWrittenToTheEventsFile) {
    testsupport::TempDir dir;
    const std::string events = dir.path() + "/events.jsonl";
    // Entry 0 is skipped and entry 1 applied, hence one of each in the record. The null interval
    // is not listed among the members, and three of the four compared identifiers are absent, so
    // ids_matched is false.
    server.ServeText("/ok.json", R"({"Android": [7, {"AppLovinRVId": "r000000000000001", "ad_provider": "max",
        "TimeInSec": null}]})");
    server.FailWith("/missing.json", 404, "not here");
    server.ServeSlowly("/slow.json", R"({"Android": []})", 3000);
    // 2000 blanks plus "{}" make 2002 bytes, above the limit of 1024 set below. Blanks before a
    // JSON value are valid, so only the size can reject this reply.
    server.ServeText("/big.json", std::string(2000, ' ') + "{}");
    server.ServeText("/html.json", "<html>busy</html>");
    server.ServeText("/ios.json", R"({"iOS": []})");
    server.ServeText("/none.json", R"({"Android": [1, "two"]})");
    HttpSettings settings;
    settings.connectTimeoutSeconds = 1.0;
    settings.totalTimeoutSeconds = 0.5;
    settings.maxBodyBytes = 1024;
    // The status is expected for the 404 and for the oversized body, but not for a refused
    // connection, a timeout or a reply whose content is unusable.
    struct Case {
        std::string url;
        const char* outcome;
        const char* failure;  // nullptr on success
        int status;           // 0: no "status" member
    };
    const Case cases[] = {
        {server.Url("/ok.json"), "applied", nullptr, 0},
        {server.Url("/missing.json"), "failed", "http_status", 404},
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/AdIds.json", "failed", "refused", 0},
        {server.Url("/slow.json"), "failed", "timeout", 0},
        {server.Url("/big.json"), "failed", "too_large", 200},
        {server.Url("/html.json"), "failed", "not_json", 0},
        {server.Url("/ios.json"), "failed", "no_android_list", 0},
        {server.Url("/none.json"), "failed", "no_entries", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        NewRun();
        w->http.SetSettings(settings);
        // Comes after NewRun because the sink belongs to the current world, and before Run so that
        // the record of the download is caught.
        ASSERT_TRUE(AnalyticsSink::Current().SetEventsFile(events));
        auto& fw = Run(c.url);
        // Closed before reading, so that the record is completely written.
        AnalyticsSink::Current().CloseEventsFile();
        const auto records = AdIdsRecords(events);
        ASSERT_EQ(records.size(), 1u);
        const nlohmann::json& r = records[0];
        EXPECT_EQ(r["outcome"], c.outcome);
        EXPECT_EQ(r["url"], c.url);
        if (c.failure) {
            EXPECT_EQ(r["failure"], c.failure);
            EXPECT_FALSE(r["error"].get<std::string>().empty());
        } else {
            EXPECT_EQ(r["entries"], 1);
            EXPECT_EQ(r["skipped"], 1);
            EXPECT_EQ(r["members"], nlohmann::json::parse(R"(["AppLovinRVId", "ad_provider"])"))
                << "only members that carried a value";
            EXPECT_EQ(r["ids_matched"], false);
        }
        if (c.status) EXPECT_EQ(r["status"], c.status);
        else EXPECT_FALSE(r.contains("status"));
        Destroy(fw.root);
        w->world.Frame();
    }
}

TEST_F(AdsProviderTest, AnEmptyAddressIsWrittenToTheEventsFileAsNotRequested) {
    testsupport::TempDir dir;
    const std::string events = dir.path() + "/events.jsonl";
    ASSERT_TRUE(AnalyticsSink::Current().SetEventsFile(events));
    AddIds::JsonLink = "";
    f = std::make_unique<Framework>(adstest::FrameworkOptions{.withProvider = true});
    // A fixed number of frames is enough, since the record does not depend on a network reply and
    // Is_JsonLoaded never becomes true in this case.
    w->world.Frames(3);
    AnalyticsSink::Current().CloseEventsFile();
    const auto records = AdIdsRecords(events);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["outcome"], "not_requested");
}

}  // namespace
