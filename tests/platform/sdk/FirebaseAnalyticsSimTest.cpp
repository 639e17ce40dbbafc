/*
 * Exercises the Firebase simulator's filtering of event names and parameters, its log level and
 * its threaded dependency check. The tests give the simulator a sink of their own, so no engine is
 * needed. Where filtering is tested, a capture shows what got through and LogCapture shows the
 * warnings for what did not. The sink is declared before the simulator and so outlives it, which
 * matters when a continuation logs from another thread.
 */
#include "platform/sdk/FirebaseAnalyticsSim.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "platform/sdk/AnalyticsSink.h"

namespace platform {
namespace {

// One name and its verdict. The reason is matched twice: after "dropped: " in the log line and as
// the whole result of CheckParameterName, so event names and parameter names are held to the same
// rules.
struct NameCase {
    std::string name;
    const char* reason;  // nullptr: valid
};

class FirebaseNamingRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(FirebaseNamingRules, EventsWithBadNamesAreDroppedWithTheReason) {
    const NameCase& c = GetParam();
    AnalyticsSink sink;
    AnalyticsCapture capture(sink);
    LogCapture log;
    FirebaseAnalyticsSim firebase(sink);
    firebase.LogEvent(c.name);
    // A valid name must leave the log empty; a bad one gives no event and exactly one warning.
    if (c.reason == nullptr) {
        EXPECT_EQ(capture.Names("firebase"), std::vector<std::string>{c.name});
        EXPECT_EQ(log.Lines().size(), 0u);
        EXPECT_FALSE(FirebaseAnalyticsSim::CheckParameterName(c.name).has_value());
    } else {
        EXPECT_TRUE(capture.Events().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find(std::string("dropped: ") + c.reason), std::string::npos)
            << log.Lines()[0].text;
        EXPECT_EQ(FirebaseAnalyticsSim::CheckParameterName(c.name), std::string(c.reason));
    }
}

// The rows sit on the edges of the rules. 40 characters pass and 41 fail; "Firebase_open" and
// "gA_x" pass because the reserved prefixes are matched with case. The last letter of
// "caf\xC3\xA9" is two UTF-8 bytes, neither of them an ASCII letter. "_hidden" holds only
// permitted characters, so its reason must come from the first-letter rule.
INSTANTIATE_TEST_SUITE_P(
    Names, FirebaseNamingRules,
    ::testing::Values(NameCase{"ad_impression", nullptr}, NameCase{"BannerType_2", nullptr},
                      NameCase{"a", nullptr}, NameCase{std::string(40, 'e'), nullptr},
                      NameCase{"Firebase_open", nullptr}, NameCase{"gA_x", nullptr},
                      NameCase{"", "name is empty"},
                      NameCase{std::string(41, 'e'), "name is longer than 40 characters"},
                      NameCase{"1st_level", "name does not start with a letter"},
                      NameCase{"_hidden", "name does not start with a letter"},
                      NameCase{"Hide Banner", "name may hold only letters, digits and underscores"},
                      NameCase{"level-1", "name may hold only letters, digits and underscores"},
                      NameCase{"caf\xC3\xA9", "name may hold only letters, digits and underscores"},
                      NameCase{"firebase_open", "name starts with the reserved prefix \"firebase_\""},
                      NameCase{"google_ads", "name starts with the reserved prefix \"google_\""},
                      NameCase{"ga_session", "name starts with the reserved prefix \"ga_\""}));

TEST(FirebaseAnalyticsSim, ParametersKeepTheirOrderAndBadOnesAreDroppedAlone) {
    AnalyticsSink sink;
    AnalyticsCapture capture(sink);
    LogCapture log;
    FirebaseAnalyticsSim firebase(sink);
    // Three of the seven parameters fall out: the name with a space, the 101-character text and
    // the NaN. The 100-character text is just within the limit. The other four close up, which
    // puts "value" at index 2 in the checks below.
    firebase.LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                        {"bad name", std::string("x")},
                                        {"ad_unit_name", std::string(101, 'u')},
                                        {"ad_format", std::string(100, 'f')},
                                        {"value", 0.0125},
                                        {"nan", std::numeric_limits<double>::quiet_NaN()},
                                        {"currency", std::string("USD")}});
    const auto events = capture.Events();
    ASSERT_EQ(events.size(), 1u);
    std::vector<std::string> names;
    for (const auto& p : events[0].params) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_format", "value", "currency"}));
    EXPECT_DOUBLE_EQ(events[0].params[2].Number(), 0.0125);
    EXPECT_EQ(log.CountContaining("dropped"), 3u);
    EXPECT_TRUE(log.HasContaining("parameter \"ad_unit_name\" of event \"ad_impression\" dropped: text value is longer"));
    EXPECT_TRUE(log.HasContaining("parameter \"nan\" of event \"ad_impression\" dropped: number is not finite"));
}

TEST(FirebaseAnalyticsSim, ParametersAfterTheFirstTwentyFiveAreDropped) {
    AnalyticsSink sink;
    AnalyticsCapture capture(sink);
    LogCapture log;
    FirebaseAnalyticsSim firebase(sink);
    std::vector<AnalyticsParam> params;
    // Makes p0 to p26. The first 25 end at p24, and p25 and p26 are the two that the warning
    // counts.
    for (int i = 0; i < 27; ++i) params.push_back({"p" + std::to_string(i), static_cast<double>(i)});
    firebase.LogEvent("many", params);
    const auto events = capture.Events();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].params.size(), 25u);
    EXPECT_EQ(events[0].params.back().name, "p24");
    EXPECT_TRUE(log.HasContaining("has more than 25 parameters; 2 after the first 25 dropped"));
}

TEST(FirebaseAnalyticsSim, DropWarningsQuoteNamesSafelyAndMuteAtErrorLevel) {
    LogCapture log;
    AnalyticsSink sink;
    FirebaseAnalyticsSim firebase(sink);
    firebase.LogEvent("bad\nname");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
    // The newline, byte 0a, must appear as the four characters \x0a, so one warning stays one log
    // line whatever the name holds.
    EXPECT_NE(log.Lines()[0].text.find("bad\\x0aname"), std::string::npos);
    firebase.SetLogLevel(FirebaseLogLevel::Error);
    firebase.LogEvent("bad name");
    // Still one line: the second bad name is reported as a warning, which the Error level mutes.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(FirebaseAnalyticsSim, DependencyCheckCompletesOnAnotherThreadThenRunsTheContinuation) {
    AnalyticsSink sink;
    FirebaseAnalyticsSim firebase(sink);
    firebase.SetDependencyOutcome(FirebaseDependencyStatus::Available);
    std::thread::id continuationThread;
    // Starts at a status other than the expected one, so the comparison below can only hold if the
    // continuation ran and wrote it.
    FirebaseDependencyStatus seen = FirebaseDependencyStatus::UnavailableOther;
    auto check = firebase.CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus status) {
        continuationThread = std::this_thread::get_id();
        seen = status;
        if (status == FirebaseDependencyStatus::Available) firebase.DefaultApp();
    });
    // The continuation writes this test's locals from another thread. Waiting here makes sure it
    // has finished before they are read.
    firebase.WaitForDependencyCheck();
    EXPECT_TRUE(check->IsDone());
    EXPECT_EQ(check->Status(), FirebaseDependencyStatus::Available);
    EXPECT_EQ(seen, FirebaseDependencyStatus::Available);
    EXPECT_NE(continuationThread, std::this_thread::get_id());
    EXPECT_TRUE(firebase.IsDefaultAppCreated());
}

TEST(FirebaseAnalyticsSim, AFailingCheckReportsItsStatusAndAThrowingContinuationIsContained) {
    LogCapture log;
    AnalyticsSink sink;
    FirebaseAnalyticsSim firebase(sink);
    firebase.SetDependencyOutcome(FirebaseDependencyStatus::UnavailableMissing);
    auto check = firebase.CheckAndFixDependenciesAsync([](FirebaseDependencyStatus status) {
        // An exception that leaves a std::thread's function ends the process, so the simulator has
        // to catch this one. Its text, the status name, becomes the tail of the logged message.
        throw std::runtime_error(FirebaseDependencyStatusName(status));
    });
    firebase.WaitForDependencyCheck();
    // The check keeps its own result even though the continuation threw.
    EXPECT_EQ(check->Status(), FirebaseDependencyStatus::UnavailableMissing);
    EXPECT_TRUE(log.Has("Firebase dependency check continuation failed: UnavailableMissing"));
    EXPECT_FALSE(firebase.IsDefaultAppCreated());
}

TEST(FirebaseAnalyticsSim, ShutdownJoinsARunningCheck) {
    AnalyticsSink sink;
    AnalyticsCapture capture(sink);
    {
        // The inner block destroys the simulator without waiting for the check first. The
        // continuation uses the simulator by reference, so the destructor must let it run to its
        // end and join the thread before anything is torn down. The sink and capture live outside
        // the block to receive that late event.
        FirebaseAnalyticsSim firebase(sink);
        firebase.CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus) { firebase.LogEvent("from_thread"); });
    }
    EXPECT_EQ(capture.Count("firebase", "from_thread"), 1u);
}

}  // namespace
}  // namespace platform
