// Scripted actions: HumanoidBehavior with action triggers and hand IK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/HumanoidBehavior.h"
#include "platform/core/Reflection.h"
#include "game/player/StateIK.h"
#include "game/story/ActionTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/HandPoser.h"
#include "support/TestWorld.h"

using namespace platform;
using game::ActionTrigger;
using game::HumanoidBehavior;
using game::StateIK;

namespace {

// The list is a function-local static, so it is shared by the whole process and outlives each
// test's world. The fixture's SetUp empties it, otherwise entries from one test would show up in
// the exact comparisons of the next.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Bound to the triggers' scene events: records which event fired.
class ActionJournal : public Component {
public:
    // The scene's OnActionStart and OnActionEnd entries name this method by the string "Note", so
    // the string here and the ones in Scene() must stay the same.
    static void Describe(TypeBuilder<ActionJournal>& t) { t.Method("Note", &ActionJournal::Note); }
    void Note(std::string what) { Journal().push_back(std::move(what)); }
};

// Two action states reached by cross-fade; "Action" off returns to Idle.
const char* kCharacterController = R"({
  "parameters": [{"name": "Action", "type": "Bool"}],
  "clips": [{"name": "Loop", "length": 1.0, "loop": true}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "Loop"},
    {"name": "Sit", "clip": "Loop", "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"parameter": "Action", "mode": "IfNot"}]}]},
    {"name": "Wave", "clip": "Loop", "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"parameter": "Action", "mode": "IfNot"}]}]}
  ]}]})";

// The text passed in is spliced in right after the "CharacterName" member, so it must start with a
// comma and hold whole JSON members, as in `, "DefaultAction": "WaveTrigger"`. An empty string
// leaves the object valid. Only SitTrigger refers to the StateIK, WaveTrigger has no "Ik", and the
// HandPoser starts disabled; the pose checks depend on all three.
std::string Scene(const std::string& humanoidFields = "") {
    return std::string(R"({"objects": [
      {"name": "Journal", "components": [{"type": "ActionJournal"}]},
      {"name": "Guard", "components": [
        {"type": "Animator", "id": "anim"},
        {"type": "HumanoidBehavior", "CharacterName": "Guard")") + humanoidFields + R"(},
        {"type": "FullBodyBipedIK"},
        {"type": "HandPoser", "enabled": false},
        {"type": "StateIK", "id": "sitIk", "Body": "Guard", "LeftHand": "Chair/Grip", "RightHandPoser": "Guard",
         "RightHandPoseTransfrom": "Chair/Pose"}]},
      {"name": "Chair", "children": [{"name": "Grip"}, {"name": "Pose"}]},
      {"name": "SitTrigger", "components": [{"type": "ActionTrigger", "ActionToPerform": "Sit", "Behavior": "Guard", "Ik": "#sitIk",
        "OnActionStart": [{"target": "Journal", "component": "ActionJournal", "method": "Note", "args": ["sit start"]}],
        "OnActionEnd": [{"target": "Journal", "component": "ActionJournal", "method": "Note", "args": ["sit end"]}]}]},
      {"name": "WaveTrigger", "components": [{"type": "ActionTrigger", "ActionToPerform": "Wave", "Behavior": "Guard",
        "OnActionStart": [{"target": "Journal", "component": "ActionJournal", "method": "Note", "args": ["wave start"]}],
        "OnActionEnd": [{"target": "Journal", "component": "ActionJournal", "method": "Note", "args": ["wave end"]}]}]}
    ]})";
}

class HumanoidActions : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    // Loads the scene into the fixture's world and hands back Guard's behavior without running a
    // frame, so a test can still change fields before the character first runs.
    HumanoidBehavior& Load(const std::string& humanoidFields = "") {
        world.Load(Scene(humanoidFields));
        SceneObject* guard = world.engine().FindSceneObject("Guard");
        std::vector<LoadProblem> problems;
        // The scene text gives the Animator no controller, so it is set here, ahead of the first
        // frame; the states "Sit" and "Wave" that the triggers name exist only in this controller.
        guard->GetComponent<Animator>()->runtimeAnimatorController =
            AnimatorController::FromText(kCharacterController, "character.controller.json", problems);
        EXPECT_TRUE(problems.empty());
        return *guard->GetComponent<HumanoidBehavior>();
    }
    // The lookups here and in the two helpers below are dereferenced without a null check, so the
    // name must be an object of Scene() that carries the component.
    ActionTrigger& Trigger(const char* name) {
        return *world.engine().FindSceneObject(name)->GetComponent<ActionTrigger>();
    }
    Animator& Anim() { return *world.engine().FindSceneObject("Guard")->GetComponent<Animator>(); }
    FullBodyBipedIK& Body() { return *world.engine().FindSceneObject("Guard")->GetComponent<FullBodyBipedIK>(); }
    // GoogleTest builds a new fixture for each test, so each one starts with its own world, unlike
    // the journal.
    testsupport::TestWorld world;
};

}  // namespace

TAVREL_REGISTER_COMPONENT(ActionJournal)

TEST_F(HumanoidActions, AnActionStartsItsStateAndSwitchesItsPoseOn) {
    HumanoidBehavior& guard = Load();
    world.Frame();
    Trigger("SitTrigger").SetAction();
    // Ten frames of 1/60 s make about 0.167 s, longer than the 0.1 s cross-fade, so the current
    // state is already Sit and no longer Idle.
    world.Frames(10);
    EXPECT_TRUE(Anim().CurrentStateInfo(0).IsName("Sit"));
    EXPECT_TRUE(Anim().GetBool("Action"));
    EXPECT_EQ(guard.ActionPerforming, "Sit");
    EXPECT_EQ(guard.CurrentTrigger.Get(), &Trigger("SitTrigger"));
    // The weight is 1 because the StateIK has a "LeftHand" target, the chair's Grip; the next
    // check makes sure the effector points at that very transform.
    EXPECT_EQ(Body().leftHandEffector.positionWeight, 1.0f);
    EXPECT_EQ(Body().leftHandEffector.target.Get(), &world.engine().FindSceneObject("Chair/Grip")->GetTransform());
    EXPECT_EQ(Body().leftHandEffector.rotationWeight, 0.0f) << "EffectRotation is off by default";
    HandPoser& poser = *world.engine().FindSceneObject("Guard")->GetComponent<HandPoser>();
    // The scene loads this component with "enabled": false, so finding it enabled shows that the
    // action switched it on.
    EXPECT_TRUE(poser.IsEnabled());
    EXPECT_EQ(poser.poseRoot.Get(), &world.engine().FindSceneObject("Chair/Pose")->GetTransform());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"sit start"}));
}

TEST_F(HumanoidActions, AnActionReplacesAnotherTriggersActionStoppingItsEventsAndPoseFirst) {
    HumanoidBehavior& guard = Load();
    world.Frame();
    Trigger("SitTrigger").SetAction();
    world.Frames(10);
    Trigger("WaveTrigger").SetAction();
    // No frame runs between SetAction and these checks: the old trigger's end event, the release
    // of its pose and the new start event all happen inside the call, in this order.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"sit start", "sit end", "wave start"}));
    EXPECT_EQ(Body().leftHandEffector.positionWeight, 0.0f) << "the old trigger's pose is off";
    // WaveTrigger has no IK of its own, so nothing switches the poser back on after SitTrigger's
    // pose is released.
    EXPECT_FALSE(world.engine().FindSceneObject("Guard")->GetComponent<HandPoser>()->IsEnabled());
    // Both action states leave for Idle when "Action" is false. If the replaced trigger cleared
    // the bool, Wave could drop straight back to Idle.
    EXPECT_TRUE(Anim().GetBool("Action")) << "the old trigger stops with events only";
    EXPECT_EQ(guard.CurrentTrigger.Get(), &Trigger("WaveTrigger"));
    world.Frames(10);
    EXPECT_TRUE(Anim().CurrentStateInfo(0).IsName("Wave"));
    EXPECT_EQ(guard.ActionPerforming, "Wave");
}

TEST_F(HumanoidActions, StoppingTheActionClearsTheActionBoolAndTheStateLeaves) {
    Load();
    world.Frame();
    Trigger("SitTrigger").SetAction();
    world.Frames(10);
    Trigger("SitTrigger").StopAction(false);
    // The transition back to Idle has duration 0, so two frames are enough here, where entering a
    // state needs the ten frames of its cross-fade.
    world.Frames(2);
    EXPECT_FALSE(Anim().GetBool("Action"));
    EXPECT_TRUE(Anim().CurrentStateInfo(0).IsName("Idle"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"sit start", "sit end"}));
}

TEST_F(HumanoidActions, TheDefaultActionStartsWhenTheCharacterFirstRuns) {
    // The leading comma belongs to the splice in Scene(). No trigger is called by hand here, so
    // the action can only come from the character's own start.
    HumanoidBehavior& guard = Load(R"(, "DefaultAction": "WaveTrigger")");
    world.Frames(10);  // past the 0.1 s cross-fade
    EXPECT_EQ(guard.ActionPerforming, "Wave");
    EXPECT_TRUE(Anim().CurrentStateInfo(0).IsName("Wave"));
    // A single entry after ten frames also shows that the default action is started once and not
    // again on later frames.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wave start"}));
}

TEST_F(HumanoidActions, AnIkSwitchedByEnablingFollowsTheComponent) {
    Load();
    StateIK& ik = *world.engine().FindSceneObject("Guard")->GetComponent<StateIK>();
    // With this flag off the pose follows the component's enabled state, and no trigger takes
    // part. The weights are read right after SetEnabled, with no frame in between, so they must be
    // written during the call.
    ik.HandleFromActionTrigger = false;
    ik.EffectRotation = true;
    // Disabling first gives a known zero, so the 1 read after enabling is a real change.
    ik.SetEnabled(false);
    EXPECT_EQ(Body().leftHandEffector.positionWeight, 0.0f);
    ik.SetEnabled(true);
    EXPECT_EQ(Body().leftHandEffector.positionWeight, 1.0f);
    EXPECT_EQ(Body().leftHandEffector.rotationWeight, 1.0f);
    EXPECT_EQ(Body().rightHandEffector.positionWeight, 0.0f) << "no right-hand target";
}

TEST_F(HumanoidActions, LookAtTurnsAboutTheVerticalAxisByFrameTimeTimesTimer) {
    HumanoidBehavior& guard = Load();
    world.Frame();
    Transform& target = world.engine().FindSceneObject("Chair")->GetTransform();
    // Seen from Guard at the origin, the chair now lies at a yaw of 90 degrees. The height of 5
    // would also ask for a pitch if the direction were not flattened.
    target.SetPosition(Vector3(10.0f, 5.0f, 0.0f));  // to the right and above
    // A null target must leave the rotation as it is, which also fixes the starting yaw at 0 for
    // the next call.
    guard.LookAt(nullptr, 5.0f);
    EXPECT_NEAR(guard.GetTransform().GetEulerAngles().y, 0.0f, 1e-4f);
    guard.LookAt(&target, 30.0f);  // 30 × 1/60: halfway
    // The factor 0.5 applied to the 90 degrees between the two directions gives 45.
    EXPECT_NEAR(guard.GetTransform().GetEulerAngles().y, 45.0f, 0.1f);
    EXPECT_NEAR(guard.GetTransform().GetEulerAngles().x, 0.0f, 1e-3f) << "no pitch toward the raised target";
}
