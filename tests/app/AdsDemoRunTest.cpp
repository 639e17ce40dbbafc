// `tavrel run --scene AdsDemo --networks FILE --events FILE`: the events file
// reads as a timeline of both SDKs' calls and callbacks beside the
// framework's decisions; the hostile profile shows its faults and the
// in-house fallbacks.
#include "app/RunSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Assets.h"
#include "support/TestWorld.h"

namespace {

using testsupport::TempDir;

// Binary mode keeps the bytes as written. A file that cannot be opened yields an empty string, so
// the searches that follow fail without an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DemoEvents {
    std::string text;
    int status = -1;
    // This is a plain substring search, so a part that spans several JSON fields matches only if
    // they were written next to each other, in that order and without spaces.
    bool Has(const std::string& part) const { return text.find(part) != std::string::npos; }
};

DemoEvents PlayDemo(const TempDir& dir, const char* profile) {
    app::RunOptions options;
    options.scene = "AdsDemo";
    // Saved data and events both go under the caller's temporary folder, so one demo run does not
    // pick up what another has stored.
    options.dataDir = dir.path() + "/data";
    options.seconds = 70;
    options.eventsFile = dir.path() + "/events.jsonl";
    options.networksFile = platform::Assets::Root() + "/config/networks/" + profile + ".json";
    options.quiet = true;
    // The session writes its output to temporary files instead of the test's own console. They are
    // opened here and closed by this function.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    DemoEvents events;
    {
        // The inner block destroys the session before its two streams are closed and before the
        // events file is read back.
        app::RunSession session(options, {out, err});
        events.status = session.Run();
    }
    std::fclose(out);
    std::fclose(err);
    events.text = ReadAll(options.eventsFile);
    return events;
}

TEST(AdsDemoRun, OnTheHealthyProfileTheEventsFileShowsCallsCallbacksShowsRewardsAndRevenue) {
    TempDir dir;
    const DemoEvents e = PlayDemo(dir, "healthy");
    EXPECT_EQ(e.status, app::kRunClean);
    // Each part is looked up on its own, so the loop proves that every entry is present but not
    // the order in which they came. A missing part is printed without stopping the rest.
    for (const char* part : {R"("kind":"sdk","service":"max")", R"("kind":"sdk","service":"levelplay")",
                             R"("entry":"call","event":"initialise")", R"("entry":"call","event":"show")",
                             R"("entry":"callback","event":"displayed")", R"("entry":"callback","event":"received reward")",
                             R"("entry":"callback","event":"revenue paid")", R"("entry":"callback","event":"closed")",
                             R"("event":"ad_impression","params":[{"name":"ad_platform","value":"AppLovin"})",
                             R"("service":"ads_test","event":"reward_paid")"})
        EXPECT_TRUE(e.Has(part)) << part;
}

TEST(AdsDemoRun, OnTheHostileProfileTheFaultsAndTheFallbacksShow) {
    TempDir dir;
    const DemoEvents e = PlayDemo(dir, "hostile");
    // Injected faults do not count as a failed run: the status is still the clean one, and a
    // reward is still paid.
    EXPECT_EQ(e.status, app::kRunClean);
    for (const char* part : {R"("entry":"fault")", R"("event":"load failed")", R"("event":"Inhouse_Ad_Shown")",
                             R"("service":"ads_test","event":"reward_paid")"})
        EXPECT_TRUE(e.Has(part)) << part;
}

}  // namespace
