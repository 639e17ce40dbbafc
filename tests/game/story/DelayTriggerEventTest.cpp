// The delayed event with its optional countdown text.
#include <gtest/gtest.h>

#include "StoryTestSupport.h"
#include "game/story/DelayTriggerEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;
using storytest::ProbeCall;
using storytest::StoryProbe;

namespace {

// Loads a small scene in which a delayed event calls a counting probe, then checks how often the
// probe has been called as time advances. Load builds the scene, runs a frame and hands back the
// component; a test calls TriggerEvent on it, steps the world with Frame or Seconds and compares
// StoryProbe::Count. The probe's calls are reached through a static accessor rather than the
// fixture, so SetUp empties them before the scene is loaded. The returned reference points into
// the fixture's world and is good while that scene is loaded.
class DelayedEvent : public ::testing::Test {
protected:
    void SetUp() override { StoryProbe::Calls().clear(); }
    // The inactive Countdown object is in the scene either way; withText decides whether the
    // component's TimerText field refers to it.
    game::DelayTriggerEvent& Load(bool withText) {
        world.Load(storytest::Scene(storytest::ProbeObject() + "," + R"(
            {"name": "Countdown", "active": false, "components": [{"type": "Text"}]},
            {"name": "Delay", "components": [{"type": "DelayTriggerEvent",
              "Events": [)" + ProbeCall("fired") + "]" +
                                    (withText ? R"(, "TimerText": "Countdown")" : "") + "}]}"));
        world.Frame();
        return *world.engine().FindSceneObject("Delay")->GetComponent<game::DelayTriggerEvent>();
    }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(DelayedEvent, ACountdownOfThreeShowsWholeSecondsAndFiresAfterThreeSeconds) {
    game::DelayTriggerEvent& delay = Load(true);
    Text& text = *delay.TimerText;
    delay.TriggerEvent(3.0f);
    EXPECT_TRUE(text.GetSceneObject().ActiveSelf());
    struct Sample {
        double at;  // seconds since the call
        const char* shown;
    };
    // Rounded half away from zero: 3 until 2.5 s remain, then 2, 1 and 0.
    const Sample samples[] = {{0.1, "3"}, {0.45, "3"}, {0.55, "2"}, {1.45, "2"},
                              {1.55, "1"}, {2.45, "1"}, {2.55, "0"}, {2.9, "0"}};
    double elapsed = 0.0;
    for (const Sample& s : samples) {
        // The samples count from the call while Seconds takes a step, so the second sample
        // advances 0.45 - 0.1 = 0.35 s. They sit 0.05 s either side of each change: at 0.45 s 2.55
        // s remain and show 3, at 0.55 s 2.45 s remain and show 2.
        world.Seconds(s.at - elapsed);
        elapsed = s.at;
        EXPECT_EQ(text.GetText(), s.shown) << "at " << s.at << " s";
        EXPECT_TRUE(text.GetSceneObject().ActiveSelf());
    }
    EXPECT_EQ(StoryProbe::Count("fired"), 0);
    // 2.9 + 0.15 = 3.05 s, just past the delay.
    world.Seconds(0.15);
    EXPECT_EQ(StoryProbe::Count("fired"), 1);
    EXPECT_FALSE(text.GetSceneObject().ActiveSelf()) << "the countdown text is hidden when it fires";
    world.Seconds(1.0);
    EXPECT_EQ(StoryProbe::Count("fired"), 1);
}

TEST_F(DelayedEvent, ZeroTimeWithATextFiresWithinTheCallWithoutShowingIt) {
    game::DelayTriggerEvent& delay = Load(true);
    delay.TriggerEvent(0.0f);
    EXPECT_EQ(StoryProbe::Count("fired"), 1);
    EXPECT_FALSE(delay.TimerText->GetSceneObject().ActiveSelf());
}

TEST_F(DelayedEvent, ZeroTimeWithoutATextFiresOnTheNextFrame) {
    game::DelayTriggerEvent& delay = Load(false);
    delay.TriggerEvent(0.0f);
    EXPECT_EQ(StoryProbe::Count("fired"), 0);
    world.Frame();
    EXPECT_EQ(StoryProbe::Count("fired"), 1);
}

TEST_F(DelayedEvent, WithoutATextItFiresAfterTheScaledDelay) {
    game::DelayTriggerEvent& delay = Load(false);
    delay.TriggerEvent(2.0f);
    world.Seconds(1.9);
    EXPECT_EQ(StoryProbe::Count("fired"), 0);
    world.Seconds(0.2);
    EXPECT_EQ(StoryProbe::Count("fired"), 1);
}

TEST_F(DelayedEvent, WhileTimeStandsStillNothingFiresAndTheCountdownStands) {
    for (bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "with a text" : "without a text");
        // SetUp runs once per test, not per pass, so the second pass has to drop the first one's
        // call itself.
        StoryProbe::Calls().clear();
        game::DelayTriggerEvent& delay = Load(withText);
        Time::SetTimeScale(0.0f);
        delay.TriggerEvent(1.0f);
        // These frames add no scaled time, so the whole second is still to run when the scale
        // returns to 1.
        world.Seconds(5.0);
        EXPECT_EQ(StoryProbe::Count("fired"), 0);
        if (withText) {
            EXPECT_EQ(delay.TimerText->GetText(), "1");
        }
        Time::SetTimeScale(1.0f);
        world.Seconds(1.1);
        EXPECT_EQ(StoryProbe::Count("fired"), 1);
    }
}

TEST_F(DelayedEvent, CallsRunSideBySideEachWithItsOwnCountdown) {
    game::DelayTriggerEvent& delay = Load(true);
    delay.TriggerEvent(1.0f);
    // Due at 1 s and 2 s. Had the second call restarted the first, nothing would have fired at 1.1
    // s.
    delay.TriggerEvent(2.0f);
    world.Seconds(1.1);
    EXPECT_EQ(StoryProbe::Count("fired"), 1);
    world.Seconds(1.0);
    EXPECT_EQ(StoryProbe::Count("fired"), 2);
}
