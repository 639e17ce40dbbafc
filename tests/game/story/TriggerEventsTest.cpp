// Trigger volumes (tag filter, enter and leave events, the context action's
// button on leaving, carrying objects along) and life-stage events.
#include <gtest/gtest.h>

#include "StoryTestSupport.h"
#include "game/story/ButtonEventsAssign.h"
#include "game/story/MakeChildEvent.h"
#include "game/story/TriggerEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

using namespace platform;
using storytest::ProbeCall;
using storytest::StoryProbe;

namespace {

// Loads one trigger volume and two walkers, Hero tagged "Player" and Crate tagged "Untagged".
// Tests move the walkers in and out and then read the StoryProbe record.
class TriggerVolumes : public ::testing::Test {
protected:
    // The record is static and still holds the labels of the test before.
    void SetUp() override { StoryProbe::Calls().clear(); }

    // A trigger volume at the origin with a TriggerEvents of `tags` (JSON list)
    // and walkers far away.
    void LoadVolume(const std::string& tags, const std::string& extraComponents = "",
                    const std::string& extraObjects = "") {
        // The volume reaches from -1 to 1 on each axis and the walkers start at x = 10 and x =
        // -10, well outside. Both extra texts are appended directly behind an existing element, so
        // a non-empty one has to begin with a comma.
        world.Load(storytest::Scene(storytest::ProbeObject() + "," + R"(
            {"name": "Volume", "components": [
              {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
              {"type": "TriggerEvents", "TriggerTags": )" + tags + R"(,
               "OnTriggerEnterEvent": [)" + ProbeCall("enter") + R"(],
               "OnTriggerExitEvent": [)" + ProbeCall("exit") + "]}" + extraComponents + "]}," +
                                    storytest::WalkerObject("Hero", "Player", {10, 0, 0}) + "," +
                                    storytest::WalkerObject("Crate", "Untagged", {-10, 0, 0}) + extraObjects));
        // Runs the scene with both walkers still outside before a test moves anything.
        world.Frames(2);
    }
    // The position is set in one jump, so nothing in between is touched. The enter and leave
    // events come in the frames that follow, which is why the record is read only after this
    // returns.
    void MoveTo(const std::string& name, const Vector3& p) {
        world.engine().FindSceneObject(name)->GetTransform().SetPosition(p);
        world.Frames(3);
    }
    testsupport::TestWorld world;
};

}  // namespace

// Entries are matched one by one and duplicates are not merged, so one walker tagged "Player"
// fires the enter event twice for this list, and the leave event twice as well.
TEST_F(TriggerVolumes, ATagListedTwiceFiresTheEnterEventTwice) {
    LoadVolume(R"(["Player", "Player"])");
    MoveTo("Hero", {0, 0, 0});
    EXPECT_EQ(StoryProbe::Count("enter"), 2);
    MoveTo("Hero", {10, 0, 0});
    EXPECT_EQ(StoryProbe::Count("exit"), 2);
}

TEST_F(TriggerVolumes, AnUntaggedColliderFiresNothing) {
    LoadVolume(R"(["Player"])");
    MoveTo("Crate", {0, 0, 0});
    MoveTo("Crate", {-10, 0, 0});
    EXPECT_TRUE(StoryProbe::Calls().empty());
    // Hero then enters the same volume. This shows that the empty record above came from the tag
    // filter and not from a volume that does not work at all.
    MoveTo("Hero", {0, 0, 0});
    EXPECT_EQ(StoryProbe::Calls(), std::vector<std::string>{"enter"});
}

// Hero matches only "Player" and Crate only "Untagged", while "Enemy" matches nobody, so three
// entries give two calls. "Untagged" can be listed like any other tag.
TEST_F(TriggerVolumes, OnlyTheListedTagsMatchAndEachEntryActsOnce) {
    LoadVolume(R"(["Enemy", "Player", "Untagged"])");
    MoveTo("Hero", {0, 0, 0});
    // Hero is still inside at this point, so the second enter event does not wait for the volume
    // to be empty.
    MoveTo("Crate", {0, 0, 0});
    EXPECT_EQ(StoryProbe::Count("enter"), 2) << "one for the player, one for the untagged crate";
}

// The volume also carries a ButtonEventsAssign that refers to the Action object. Leaving must hide
// that object in addition to firing the leave event.
TEST_F(TriggerVolumes, LeavingHidesTheButtonOfTheContextActionOnTheSameObject) {
    LoadVolume(R"(["Player"])", R"(, {"type": "ButtonEventsAssign", "Button": "Action"})",
               R"(, {"name": "Action", "components": [{"type": "Button"}]})");
    // Taken while the button is active and kept for the whole test, so its state can be read after
    // it has been hidden.
    SceneObject& button = *world.engine().FindSceneObject("Action");
    MoveTo("Hero", {0, 0, 0});
    EXPECT_TRUE(button.ActiveSelf()) << "entering does not touch the button";
    MoveTo("Hero", {10, 0, 0});
    EXPECT_EQ(StoryProbe::Count("exit"), 1);
    EXPECT_FALSE(button.ActiveSelf());
}

// Here ButtonEventsAssign has no "Button". Leaving must still fire the event, log no error and
// leave the unrelated button in the scene active.
TEST_F(TriggerVolumes, LeavingAVolumeWhoseActionNeverTookAButtonHidesNothing) {
    LoadVolume(R"(["Player"])", R"(, {"type": "ButtonEventsAssign"})",
               R"(, {"name": "Other", "components": [{"type": "Button"}]})");
    MoveTo("Hero", {0, 0, 0});
    MoveTo("Hero", {10, 0, 0});
    EXPECT_EQ(StoryProbe::Count("exit"), 1);
    EXPECT_TRUE(world.engine().FindSceneObject("Other")->ActiveSelf());
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

// The lift is a trigger volume with a kinematic body, so it can move and carry what is inside.
// Entering makes Hero a child of the lift, and leaving takes it off again.
TEST_F(TriggerVolumes, MakeChildEventCarriesTheEnteringObjectAndLetsItGoOnLeaving) {
    world.Load(storytest::Scene(storytest::ProbeObject() + "," + R"(
        {"name": "Lift", "position": [0, 0, 0], "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
          {"type": "PhysicsBody", "kinematic": true, "affectedByGravity": false},
          {"type": "MakeChildEvent", "OnTriggerEnterEvent": [)" + ProbeCall("on") + R"(],
           "OnTriggerExitEvent": [)" + ProbeCall("off") + "]}]}," +
                                storytest::WalkerObject("Hero", "Player", {10, 0, 0})));
    world.Frames(2);
    Transform& hero = world.engine().FindSceneObject("Hero")->GetTransform();
    Transform& lift = world.engine().FindSceneObject("Lift")->GetTransform();
    // Off centre but within the volume's reach of 1, so a rider snapped to the lift's origin would
    // be noticed below.
    hero.SetPosition({0.5f, 0, 0});
    world.Frames(3);
    EXPECT_EQ(StoryProbe::Calls(), std::vector<std::string>{"on"});
    ASSERT_EQ(hero.GetParent(), &lift);
    EXPECT_NEAR(hero.GetPosition().x, 0.5f, 1e-5f) << "the world position is kept";

    // No frame runs before the next check: a child's world position follows its parent as soon as
    // the parent is moved.
    lift.SetPosition({0, 3, 0});
    EXPECT_NEAR(hero.GetPosition().y, 3.0f, 1e-5f) << "the rider moves with the lift";

    // SetPosition takes world coordinates even while Hero is a child of the lift. Were they local,
    // the lift's height of 3 would be added and y would end at 6.
    hero.SetPosition({20, 3, 0});
    world.Frames(3);
    EXPECT_EQ(StoryProbe::Count("off"), 1);
    EXPECT_EQ(hero.GetParent(), nullptr);
    // Being released must not move Hero: the position set above still holds without the parent.
    EXPECT_NEAR(hero.GetPosition().x, 20.0f, 1e-4f);
    EXPECT_NEAR(hero.GetPosition().y, 3.0f, 1e-4f);
}

// Checks the order of the life stages by giving each event its own label.
TEST(LifeStageEvents, EventTriggersFireOnEachStage) {
    // These tests do not use the TriggerVolumes fixture, so each one clears the record itself.
    StoryProbe::Calls().clear();
    testsupport::TestWorld world;
    world.Load(storytest::Scene(storytest::ProbeObject() + "," + R"(
        {"name": "Stage", "components": [{"type": "EventTriggers",
          "OnAwakeEvent": [)" + ProbeCall("awake") + R"(], "OnEnableEvent": [)" +
                                ProbeCall("enable") + R"(],
          "OnStartEvent": [)" + ProbeCall("start") + R"(], "OnDisableEvents": [)" +
                                ProbeCall("disable") + "]}]}"));
    world.Frame();
    SceneObject& stage = *world.engine().FindSceneObject("Stage");
    // Switching off and on again adds only "disable" and "enable". Awake and start belong to an
    // object's first activation and do not come back.
    stage.SetActive(false);
    stage.SetActive(true);
    world.Frame();
    EXPECT_EQ(StoryProbe::Calls(),
              (std::vector<std::string>{"awake", "enable", "start", "disable", "enable"}));
}

// The delay is 1 s. Each check uses 0.9 s as just too short and 0.9 + 0.2 = 1.1 s as just long
// enough.
TEST(LifeStageEvents, EventTriggersDelayFiresAfterTheDelayOnEachEnableAndADeactivationCancelsTheWait) {
    StoryProbe::Calls().clear();
    testsupport::TestWorld world;
    world.Load(storytest::Scene(storytest::ProbeObject() + "," + R"(
        {"name": "Delayed", "components": [{"type": "EventTriggersDelay", "EnableDelay": 1.0,
          "OnEnableEvent": [)" + ProbeCall("late") + "]}]}"));
    world.Seconds(0.9);
    EXPECT_TRUE(StoryProbe::Calls().empty());
    world.Seconds(0.2);
    EXPECT_EQ(StoryProbe::Count("late"), 1);

    SceneObject& go = *world.engine().FindSceneObject("Delayed");
    // Switching off and on within one step starts a new wait, of which 0.5 s pass before the
    // object is switched off again.
    go.SetActive(false);
    go.SetActive(true);
    world.Seconds(0.5);
    go.SetActive(false);  // the wait ends here
    world.Seconds(1.0);
    EXPECT_EQ(StoryProbe::Count("late"), 1);
    go.SetActive(true);  // a fresh full wait
    // If the 0.5 s from the cancelled wait still counted, 0.5 + 0.9 = 1.4 s would already have
    // fired the event here.
    world.Seconds(0.9);
    EXPECT_EQ(StoryProbe::Count("late"), 1);
    world.Seconds(0.2);
    EXPECT_EQ(StoryProbe::Count("late"), 2);

    Time::SetTimeScale(0.0f);
    // Restarts the wait while the time scale is 0. Three seconds of frames then add nothing to it,
    // so the event count stays at 2.
    go.SetActive(false);
    go.SetActive(true);
    world.Seconds(3.0);
    EXPECT_EQ(StoryProbe::Count("late"), 2) << "scaled time: nothing fires while time stands";
}

// The start event of Caller calls OnEvent on Relay, which passes the call on to its own listeners.
// They run in the order in which the scene lists them, hence "a" before "b".
TEST(LifeStageEvents, ConditionalTriggerEventsRelaysOnEvent) {
    StoryProbe::Calls().clear();
    testsupport::TestWorld world;
    world.Load(storytest::Scene(storytest::ProbeObject() + "," + R"(
        {"name": "Relay", "components": [{"type": "ConditionalTriggerEvents",
          "OnTriggerEvent": [)" + ProbeCall("a") + "," + ProbeCall("b") + R"(]}]},
        {"name": "Caller", "components": [{"type": "EventTriggers", "OnStartEvent": [
          {"target": "Relay", "component": "ConditionalTriggerEvents", "method": "OnEvent"}]}]})"));
    world.Frame();
    EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"a", "b"}));
}
