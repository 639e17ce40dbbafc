/*
 * Checks how ad network profiles are read from JSON into a max and a levelPlay half, from inline
 * text, from the shipped files and through InstallRunServices. Parsing and loading return an
 * optional and append to a caller-owned problem list, one line per problem, led by the source
 * name. Keys left out keep their defaults, while unknown keys and values out of range make the
 * whole result empty. The last test follows a profile path from the run options into both
 * mediation simulators.
 */
#include "platform/sdk/NetworkProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/run/RunServices.h"
#include "platform/sdk/MediationSdkSim.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// The trailing slash is needed because file names are appended directly. The bare value also
// serves below as a path that names a folder.
const std::string kShipped = std::string(TAVREL_SOURCE_DIR) + "/assets/config/networks/";

TEST(NetworkProfile, TheShippedProfilesParse) {
    for (const char* name : {"healthy.json", "hostile.json"}) {
        std::vector<std::string> problems;
        const auto profiles = LoadNetworkProfiles(kShipped + name, problems);
        ASSERT_TRUE(profiles.has_value()) << name << ": " << (problems.empty() ? "" : problems[0]);
        EXPECT_FALSE(profiles->max.networks.empty());
        EXPECT_FALSE(profiles->levelPlay.networks.empty());
    }
    std::vector<std::string> problems;
    const auto hostile = LoadNetworkProfiles(kShipped + "hostile.json", problems);
    ASSERT_TRUE(hostile);
    // These are bounds, not exact values, so hostile.json can be retuned as long as max fills less
    // than half its requests and the three fault rates stay above zero.
    EXPECT_LT(hostile->max.fillRate, 0.5);
    EXPECT_GT(hostile->levelPlay.hiddenNeverRate, 0.0);
    EXPECT_GT(hostile->max.duplicateRevenueRate, 0.0);
    EXPECT_GT(hostile->max.backgroundDuringShowRate, 0.0);
}

TEST(NetworkProfile, KeysGivenOverrideTheDefaults) {
    std::vector<std::string> problems;
    const auto p = ParseNetworkProfiles(
        R"({"levelPlay": {"fillRate": 0.25, "loadLatency": {"min": 2, "max": 3}, "adUnits": ["a", "b"],
            "networks": [{"name": "NetZ Test", "revenueMin": 0.1, "revenueMax": 0.2}]}})",
        "inline", problems);
    ASSERT_TRUE(p) << problems[0];
    EXPECT_DOUBLE_EQ(p->levelPlay.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(p->levelPlay.loadLatency.max, 3.0);
    EXPECT_EQ(p->levelPlay.adUnits, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(p->levelPlay.networks.size(), 1u);
    // The network entry gives no precision, which is accepted and leaves the text empty, unlike a
    // missing name, which is refused.
    EXPECT_TRUE(p->levelPlay.networks[0].precision.empty());
    // The JSON has no max object at all, so that half must equal the healthy defaults, untouched
    // by the levelPlay values.
    EXPECT_DOUBLE_EQ(p->max.fillRate, NetworkProfile::Healthy().fillRate);
    // The default is four hours, 14400 in seconds.
    EXPECT_DOUBLE_EQ(p->max.expirySeconds, 4.0 * 3600.0);
}

// Holds plain pointers, which stay valid because each case below is built from string literals.
struct BadCase {
    const char* text;
    const char* problem;  // the whole expected problem line, source "f.json"
};

class BadProfile : public ::testing::TestWithParam<BadCase> {};
// Each text breaks one rule, and the expected line gives the path to the spot. In adUnits ["ok",
// 3] the second entry is wrong and is reported as [1], since indexes start at 0. A latency range
// of 3 to 1 is reported on the object, because neither number is wrong alone. The case with an
// empty levelPlay object reports only max, so an empty object is valid.
INSTANTIATE_TEST_SUITE_P(
    Profiles, BadProfile,
    ::testing::Values(
        BadCase{R"({"max": {"fillRate": 1.5}})", "f.json: $.max.fillRate: must be between 0 and 1"},
        BadCase{R"({"max": {"fillRat": 0.5}})", "f.json: $.max.fillRat: is not a known key"},
        BadCase{R"({"levelPlay": {"hiddenDelaySeconds": "3"}})", "f.json: $.levelPlay.hiddenDelaySeconds: must be a number"},
        BadCase{R"({"max": {"noFillRunLength": 2.5}})", "f.json: $.max.noFillRunLength: must be a whole number"},
        BadCase{R"({"max": {"loadLatency": {"min": 3, "max": 1}}})", "f.json: $.max.loadLatency: max must not be below min"},
        BadCase{R"({"max": {"networks": []}})", "f.json: $.max.networks: needs a network with a positive weight"},
        BadCase{R"({"max": {"networks": [{"weight": 1}]}})", "f.json: $.max.networks[0].name: must be a non-empty text"},
        BadCase{R"({"max": {"adUnits": ["ok", 3]}})", "f.json: $.max.adUnits[1]: must be a non-empty text"},
        BadCase{R"({"max": [], "levelPlay": {}})", "f.json: $.max: must be an object"},
        BadCase{R"({"other": {}})", "f.json: $.other: is not a known key"},
        BadCase{R"([1, 2])", "f.json: $: must be an object"}));

TEST_P(BadProfile, IsRefusedNamingTheFileAndPath) {
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseNetworkProfiles(GetParam().text, "f.json", problems).has_value());
    // One mistake must give exactly one line, with no follow-on complaints. If there are more, the
    // second is printed to show what else was raised.
    ASSERT_EQ(problems.size(), 1u) << (problems.size() > 1 ? problems[1] : "");
    EXPECT_EQ(problems[0], GetParam().problem);
}

TEST(NetworkProfile, EveryProblemIsReportedNotOnlyTheFirst) {
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseNetworkProfiles(R"({"max": {"fillRate": -1, "clickRate": 2}, "levelPlay": {"x": 1}})", "f.json",
                                      problems));
    // The three are a rate below 0, a rate above 1 and an unknown key. They sit in both halves, so
    // checking must go on after max has already failed.
    EXPECT_EQ(problems.size(), 3u);
}

TEST(NetworkProfile, BrokenJsonAndMissingFilesAreProblems) {
    // One list is passed to all four calls. Each call adds its line without clearing the earlier
    // ones, so the index of a problem matches the order of the calls.
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseNetworkProfiles(R"({"max": {"fillRate": 0.5,}})", "f.json", problems));
    // A repeated key is an error in itself, rather than the later value silently winning.
    EXPECT_FALSE(ParseNetworkProfiles(R"({"max": {}, "max": {}})", "g.json", problems));
    EXPECT_FALSE(LoadNetworkProfiles("/nonexistent/profile.json", problems));
    EXPECT_FALSE(LoadNetworkProfiles(kShipped, problems));  // a folder where the file should be
    ASSERT_EQ(problems.size(), 4u);
    // A find that may only start at position 0 is a starts-with test. It fixes the source name and
    // leaves the rest of the wording free.
    EXPECT_EQ(problems[0].rfind("f.json: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("g.json: $.max", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind("/nonexistent/profile.json: cannot be read", 0), 0u) << problems[2];
}

TEST(NetworkProfile, TheRunRefusesABadProfileAndUsesAGoodOne) {
    testsupport::TempDir dir;
    {
        Engine engine;
        RunServiceOptions options;
        options.dataFolder = dir.path();
        options.inMemoryPreferences = true;
        options.networkProfile = dir.path() + "/missing.json";
        try {
            InstallRunServices(engine, options);
            // Reached only if nothing was thrown. A profile that was asked for and cannot be read
            // must stop the installation, not fall back to the defaults.
            FAIL() << "expected RunServiceError";
        } catch (const RunServiceError& e) {
            EXPECT_NE(std::string(e.what()).find("missing.json: cannot be read"), std::string::npos) << e.what();
        }
    }
    Engine engine;
    RunServiceOptions options;
    options.dataFolder = dir.path();
    options.inMemoryPreferences = true;
    options.networkProfile = kShipped + "hostile.json";
    InstallRunServices(engine, options);
    // One file feeds two services, so each is checked for its own half.
    EXPECT_LT(engine.Service<MaxSdkSim>().Profile().fillRate, 0.5);
    EXPECT_LT(engine.Service<LevelPlaySdkSim>().Profile().fillRate, 0.5);
}

}  // namespace
}  // namespace platform
