/*
 * Drives the vibration simulator with times passed in as seconds, so no test waits on a clock,
 * while durations are in milliseconds. Calls accepted after Init are appended to Records, and
 * IsVibrating works out from the latest one whether the motor is on at a given time. Refused calls
 * leave a log line and no record.
 */
#include "platform/sdk/Vibration.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace platform {
namespace {

TEST(Vibration, CallsBeforeInitAreIgnoredWithOneWarning) {
    LogCapture log;
    Vibration vibration;
    vibration.Vibrate(50, 0.0);
    vibration.VibrateDefault(0.1);
    EXPECT_TRUE(vibration.Records().empty());
    EXPECT_EQ(log.Count("Vibration: not initialised; call ignored"), 1u);
    vibration.Init();
    vibration.Vibrate(50, 0.2);
    // The two calls made before Init are lost, not replayed, so only the later pulse is recorded.
    EXPECT_EQ(vibration.Records().size(), 1u);
}

TEST(Vibration, RecordsPulsesPatternsDefaultAndCancelWithTheirTimes) {
    Vibration vibration;
    vibration.Init();
    vibration.Vibrate(100, 1.0);
    vibration.VibratePattern({0, 50, 50, 50}, -1, 2.0);
    vibration.VibrateDefault(3.0);
    vibration.Cancel(3.1);
    const auto& r = vibration.Records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, VibrationKind::Pulse);
    EXPECT_EQ(r[0].durationMs, 100);
    EXPECT_DOUBLE_EQ(r[0].timeSeconds, 1.0);
    EXPECT_EQ(r[1].kind, VibrationKind::Pattern);
    EXPECT_EQ(r[1].pattern, (std::vector<long>{0, 50, 50, 50}));
    EXPECT_EQ(r[1].repeat, -1);
    EXPECT_EQ(r[2].kind, VibrationKind::Default);
    EXPECT_EQ(r[2].durationMs, Vibration::kDefaultDurationMs);
    EXPECT_EQ(r[3].kind, VibrationKind::Cancel);
}

TEST(Vibration, TheMotorRunsForPulsesAndTheOnPartsOfPatterns) {
    Vibration vibration;
    vibration.Init();
    vibration.Vibrate(100, 1.0);
    EXPECT_FALSE(vibration.IsVibrating(0.99));
    EXPECT_TRUE(vibration.IsVibrating(1.05));
    // The end is exclusive: a 100 ms pulse from 1.0 is already off at 1.1.
    EXPECT_FALSE(vibration.IsVibrating(1.1));
    // once: off 0, on 50, off 50, on 50
    vibration.VibratePattern({0, 50, 50, 50}, -1, 2.0);
    // The four times fall 10, 70, 120 and 200 ms into the pattern: first on part, off part, second
    // on part, and past its end at 150 ms.
    EXPECT_TRUE(vibration.IsVibrating(2.01));
    EXPECT_FALSE(vibration.IsVibrating(2.07));
    EXPECT_TRUE(vibration.IsVibrating(2.12));
    EXPECT_FALSE(vibration.IsVibrating(2.2));
    // repeating from index 2: off 50, on 50 until cancelled
    vibration.VibratePattern({0, 50, 50, 50}, 2, 3.0);
    // The first pass ends at 150 ms and then a 100 ms loop repeats. 3.17 is 20 ms into that loop,
    // in its off half, and 3.22 is 70 ms into it, in the on half.
    EXPECT_FALSE(vibration.IsVibrating(3.17));
    EXPECT_TRUE(vibration.IsVibrating(3.22));
    // The same spot in the loop ten rounds later, which would show a loop that stops or drifts.
    EXPECT_TRUE(vibration.IsVibrating(3.0 + 0.150 + 10 * 0.100 + 0.070));
    vibration.Cancel(5.0);
    EXPECT_FALSE(vibration.IsVibrating(5.07));
    // a new pulse replaces a running one
    vibration.Vibrate(500, 6.0);
    vibration.Vibrate(10, 6.1);
    // The first pulse would have run until 6.5, but the second took its place and ended at 6.11.
    EXPECT_FALSE(vibration.IsVibrating(6.2));
}

TEST(Vibration, BadPulsesAndPatternsAreRefused) {
    LogCapture log;
    Vibration vibration;
    vibration.Init();
    vibration.Vibrate(0, 0.0);
    vibration.Vibrate(-5, 0.0);
    vibration.VibratePattern({}, -1, 0.0);
    vibration.VibratePattern({0, -50}, -1, 0.0);
    vibration.VibratePattern({0, 50}, 2, 0.0);
    vibration.VibratePattern({0, 50}, -2, 0.0);
    EXPECT_TRUE(vibration.Records().empty());
    // One line for each of the six refusals. Index 2 lies outside a two-entry pattern, and -1 is
    // the one negative repeat value accepted.
    EXPECT_EQ(log.Lines().size(), 6u);
    vibration.VibratePattern({0, 0}, 0, 1.0);  // a silent loop is accepted and never runs
    // The loop is 0 ms long, so finding the position by remainder would divide by zero.
    EXPECT_FALSE(vibration.IsVibrating(2.0));
}

}  // namespace
}  // namespace platform
