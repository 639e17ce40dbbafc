// Handing the HUD's shared action button to context actions, and pressing
// buttons from code.
#include <gtest/gtest.h>

#include "StoryTestSupport.h"
#include "game/core/UIManager.h"
#include "game/story/ButtonEventsAssign.h"
#include "game/story/ButtonInvoker.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;
using storytest::ProbeCall;
using storytest::StoryProbe;

namespace {

// StoryTestSupport.h gives this same path for the HUD's ActionButton, so a press by path and a
// check through Shared() concern one and the same button.
constexpr const char* kActionButton = "HUD/Controls/ActionButton";

// Three scene objects compete for one HUD button. Each action records its own label in StoryProbe,
// so the call list tells which of them a press reached.
class SharedButton : public ::testing::Test {
protected:
    void SetUp() override {
        // The call list is static and outlives each test's world; without this, labels from an
        // earlier test would be counted.
        StoryProbe::Calls().clear();
        // Relay's own listener list has two entries: it records its label and then calls
        // AssignEvents on Locker, so the button changes hands while Relay's press is still
        // running.
        world.Load(storytest::Scene(storytest::ProbeObject() + "," + storytest::HudObjects() + R"(,
            {"name": "CellDoor", "components": [{"type": "ButtonEventsAssign",
              "OnButtonClick": [)" + ProbeCall("door") + R"(]}]},
            {"name": "Locker", "components": [{"type": "ButtonEventsAssign",
              "OnButtonClick": [)" + ProbeCall("locker") + R"(]}]},
            {"name": "Relay", "components": [{"type": "ButtonEventsAssign",
              "OnButtonClick": [)" + ProbeCall("relay") + R"(,
                {"target": "Locker", "component": "ButtonEventsAssign", "method": "AssignEvents"}]}]})"));
        world.Frame();
    }
    // Both lookups are dereferenced unchecked, so the name must be that of a living scene object
    // with a ButtonEventsAssign.
    game::ButtonEventsAssign& Action(const std::string& name) {
        return *world.engine().FindSceneObject(name)->GetComponent<game::ButtonEventsAssign>();
    }
    Button& Shared() { return *game::UIManager::Instance()->ActionButton; }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(SharedButton, AssigningTakesTheHudButtonAndShowsIt) {
    game::ButtonEventsAssign& door = Action("CellDoor");
    // The button has to start hidden, or the check that assigning shows it would prove nothing.
    ASSERT_FALSE(Shared().GetSceneObject().ActiveSelf());
    door.AssignEvents();
    EXPECT_EQ(door.Button.Get(), &Shared());
    EXPECT_TRUE(Shared().GetSceneObject().ActiveSelf());
    // Run-time and scene-bound listeners are counted apart: the assignment adds one run-time
    // listener next to the one from HudObjects().
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 1u);
    EXPECT_EQ(Shared().onClick.PersistentCount(), 1u) << "listeners bound in the scene stay";
}

TEST_F(SharedButton, TwoAssignmentsInTurnLeaveOnlyTheSecondAction) {
    Action("CellDoor").AssignEvents();
    Action("Locker").AssignEvents();
    // The count is 1 after the first assignment and still 1 after the second, since an assignment
    // replaces the run-time listener instead of adding to it.
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 1u);
    EXPECT_EQ(UiPress::ByPath(kActionButton), "");
    // Comparing the whole list checks the order too: the scene-bound listener runs before the
    // run-time one, and "door" is absent.
    EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"bound", "locker"}));
}

TEST_F(SharedButton, APressFiresOnceAndHidesTheButtonUntilAssignedAgain) {
    Action("CellDoor").AssignEvents();
    EXPECT_EQ(UiPress::ByPath(kActionButton), "");
    EXPECT_EQ(StoryProbe::Count("door"), 1);
    EXPECT_FALSE(Shared().GetSceneObject().ActiveSelf());
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 0u);
    EXPECT_NE(UiPress::ByPath(kActionButton), "") << "a hidden button cannot be pressed";
    // The count is unchanged, so the refused press ran nothing.
    EXPECT_EQ(StoryProbe::Count("door"), 1);

    Action("CellDoor").AssignEvents();
    EXPECT_EQ(UiPress::ByPath(kActionButton), "");
    // The count goes from 1 to 2, not 3: assigning again wires the action once, with nothing left
    // over from the first round.
    EXPECT_EQ(StoryProbe::Count("door"), 2);
}

TEST_F(SharedButton, AnActionThatHandsTheButtonOnLeavesItWithTheNextAction) {
    Action("Relay").AssignEvents();
    // During this press the locker wires itself to the button. If the relay's clean-up then ran
    // regardless, it would drop the locker's listener and hide the button.
    EXPECT_EQ(UiPress::ByPath(kActionButton), "");
    EXPECT_EQ(StoryProbe::Count("relay"), 1);
    EXPECT_TRUE(Shared().GetSceneObject().ActiveSelf()) << "the locker took the button during the press";
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 1u);
    EXPECT_EQ(UiPress::ByPath(kActionButton), "");
    EXPECT_EQ(StoryProbe::Count("locker"), 1);
    // The relay stays at 1, so the second press reached the locker alone.
    EXPECT_EQ(StoryProbe::Count("relay"), 1);
    EXPECT_FALSE(Shared().GetSceneObject().ActiveSelf());
}

TEST_F(SharedButton, CancellingDropsTheRuntimeListenersAndHidesTheButton) {
    game::ButtonEventsAssign& door = Action("CellDoor");
    door.CancelAssignEvents();  // nothing taken yet: nothing happens
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    // The reference is filled by AssignEvents, so cancelling before that leaves it empty.
    EXPECT_FALSE(door.Button);

    door.AssignEvents();
    door.CancelAssignEvents();
    EXPECT_FALSE(Shared().GetSceneObject().ActiveSelf());
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 0u);
    EXPECT_EQ(Shared().onClick.PersistentCount(), 1u);
}

TEST_F(SharedButton, ADestroyedActionDoesNotLeaveTheButtonCallingIt) {
    Action("CellDoor").AssignEvents();
    Destroy(world.engine().FindSceneObject("CellDoor"));
    // The checks come a frame later, when the destruction has gone through; a listener still wired
    // then would call into a component that is gone.
    world.Frame();
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 0u);
    EXPECT_FALSE(Shared().GetSceneObject().ActiveSelf());
}

TEST_F(SharedButton, AnActionRunNotThroughItsOwnListenerStillHidesTheButton) {
    // The action is run straight from the scene (not through AssignEvents):
    // it still fires once, then drops the run-time listeners and hides.
    game::ButtonEventsAssign& door = Action("CellDoor");
    // AssignEvents would normally fill this reference and show the button; both are done by hand
    // here, so that no listener of the door's own is on the button.
    door.Button = Ref<Button>(&Shared());
    Shared().GetSceneObject().SetActive(true);
    Shared().onClick.AddListener([] { StoryProbe::Calls().push_back("stray"); });
    door.Events();
    EXPECT_EQ(StoryProbe::Count("door"), 1);
    // Events() runs the action's own list and not the button's onClick, so the stray listener is
    // dropped without having been called.
    EXPECT_EQ(StoryProbe::Count("stray"), 0);
    EXPECT_EQ(Shared().onClick.RuntimeCount(), 0u);
    EXPECT_FALSE(Shared().GetSceneObject().ActiveSelf());
}

TEST(ButtonInvokerTest, InvokesEveryClickListenerEvenOfANonInteractableButton) {
    // This test has no fixture, so it clears the shared call list itself.
    StoryProbe::Calls().clear();
    testsupport::TestWorld world;
    world.Load(storytest::Scene(storytest::ProbeObject() + R"(,
        {"name": "Locked", "components": [{"type": "Button", "interactable": false,
          "onClick": [)" + ProbeCall("bound") + R"(]}]},
        {"name": "Invoker", "components": [{"type": "ButtonInvoker", "Button": "Locked"}]})"));
    world.Frame();
    Button& locked = *world.engine().FindSceneObject("Locked")->GetComponent<Button>();
    locked.onClick.AddListener([] { StoryProbe::Calls().push_back("runtime"); });
    EXPECT_FALSE(locked.Click()) << "a real press is refused";
    // The invoker fires onClick directly and so passes over the interactable flag that made
    // Click() return false. The list below holds each label once, which also shows that the
    // refused click called nobody.
    world.engine().FindSceneObject("Invoker")->GetComponent<game::ButtonInvoker>()->OnClickInvokeButtton();
    EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"bound", "runtime"}));
}
