// Animator state machine: parameters, transitions, cross-fades, behaviours,
// clip events and root motion, driven by the engine's animation update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Reflection.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// State behaviours are created by the animator and not by the test, so they report through this
// shared list. It lives as long as the process, and SetUp empties it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "<label> enter|update|exit <normalised time>" to the journal.
class RecordingBehaviour : public StateBehaviour {
public:
    // Filled from the "fields" object of a controller file through the name registered in
    // Describe. It tells the lines of several states apart.
    std::string label;
    static void Describe(TypeBuilder<RecordingBehaviour>& t) { t.Field("label", &RecordingBehaviour::label); }
    void Note(const char* what, const AnimationStateInfo& s) {
        // Two decimals hide float noise, so the lines can be compared as exact text: 1/30 becomes
        // "0.03".
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", s.NormalisedTime());
        Journal().push_back(label + " " + what + " " + buf);
    }
    void OnEnterState(Animator&, const AnimationStateInfo& s, int) override { Note("enter", s); }
    void OnUpdateState(Animator&, const AnimationStateInfo& s, int) override { Note("update", s); }
    void OnExitState(Animator&, const AnimationStateInfo& s, int) override { Note("exit", s); }
};

// Receives clip events. An event names its function as text, so only methods registered in
// Describe can be reached. PlaySound takes the event's text, while Footstep takes nothing and just
// counts.
class SoundReceiver : public Component {
public:
    std::vector<std::string> played;
    int footsteps = 0;
    static void Describe(TypeBuilder<SoundReceiver>& t) {
        t.Method("PlaySound", &SoundReceiver::PlaySound);
        t.Method("Footstep", &SoundReceiver::Footstep);
    }
    void PlaySound(std::string name) { played.push_back(std::move(name)); }
    void Footstep() { ++footsteps; }
};

// A component with OnRootMotion on the animator's object takes the movement over. This one only
// adds it up and does not move the object, so a test can compare what was offered with what was
// applied.
class MoveTaker : public Component {
public:
    Vector3 total{0.0f};
    int calls = 0;
    void OnRootMotion() override {
        ++calls;
        // deltaPosition holds the movement of the current update only, so it has to be added on
        // each call to give the distance.
        total += GetSceneObject().GetComponent<Animator>()->deltaPosition;
    }
};

}  // namespace

// The registrations stand between the two anonymous namespace blocks, at global scope. The
// registered type name is what controller files write as "type".
TAVREL_REGISTER_STATE_BEHAVIOUR(RecordingBehaviour)
TAVREL_REGISTER_COMPONENT(SoundReceiver)
TAVREL_REGISTER_COMPONENT(MoveTaker)

namespace {

// Parses a controller that is expected to be valid. Each problem fails the running test with its
// own message, but the test goes on, and the result may then be null.
std::shared_ptr<AnimatorController> Controller(const std::string& text) {
    std::vector<LoadProblem> problems;
    auto c = AnimatorController::FromText(text, "test.controller.json", problems);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The scene must exist before Make creates objects. The journal may still hold lines from the
    // test before.
    void SetUp() override {
        world.engine().CreateScene("Test");
        Journal().clear();
    }
    // Adds an object with an animator and assigns the controller directly, without a scene file.
    // The object owns the animator; the reference is valid as long as the object is. Names matter
    // only where a test looks for them in the log.
    Animator& Make(const std::string& controllerJson, const std::string& name = "Hero") {
        SceneObject& go = SceneObject::Create(name);
        auto& a = go.AddComponent<Animator>();
        a.runtimeAnimatorController = Controller(controllerJson);
        return a;
    }
    testsupport::TestWorld world;
};

// Idle (2 s loop) and Walk (1 s loop, 1.5 m/s); a one-shot Attack of 1 s.
const char* kBasic = R"({
  "parameters": [
    {"name": "Moving", "type": "Bool"},
    {"name": "Speed", "type": "Float"},
    {"name": "Combo", "type": "Int"},
    {"name": "Attack", "type": "Trigger"}
  ],
  "clips": [
    {"name": "Idle", "length": 2.0, "loop": true},
    {"name": "Walk", "length": 1.0, "loop": true, "rootMotion": {"velocity": [0, 0, 1.5], "angularVelocity": 90}},
    {"name": "Swing", "length": 1.0, "loop": false}
  ],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "clip": "Idle", "tag": "Calm", "transitions": [
      {"to": "Walk", "duration": 0, "conditions": [{"parameter": "Moving", "mode": "If"}]},
      {"to": "Attack", "duration": 0, "conditions": [{"parameter": "Attack"}]}]},
    {"name": "Walk", "clip": "Walk", "transitions": [
      {"to": "Idle", "duration": 0, "conditions": [{"parameter": "Moving", "mode": "IfNot"}]}]},
    {"name": "Attack", "clip": "Swing", "transitions": [{"to": "Idle", "exitTime": 1.0, "duration": 0}]},
    {"name": "Fast", "clip": "Walk"},
    {"name": "Count", "clip": "Idle"}
  ]}]
})";

}  // namespace

// Normalised time counts loops in its whole part and does not wrap at 1. A state answers to its
// own name and to the name with the layer in front.
TEST_F(AnimatorTest, StartsInTheDefaultStateAndItsNormalisedTimeKeepsGrowingWhileLooping) {
    Animator& a = Make(kBasic);
    world.Seconds(3.0);
    const AnimationStateInfo info = a.CurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_TRUE(info.IsTag("Calm"));
    EXPECT_FALSE(info.IsName("Walk"));
    EXPECT_NEAR(info.NormalisedTime(), 1.5f, 1e-3f);  // 3 s of a 2 s loop
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);
}

// Each row builds a two-state controller with its one condition between A and B, changes the
// parameter and checks whether B was reached.
TEST_F(AnimatorTest, ConditionsOfEachParameterKindStartTheirTransition) {
    struct Case {
        const char* condition;
        std::function<void(Animator&)> set;
        bool passes;
    };
    // Greater and Less are strict: 0.5 is not greater than 0.5, and 2 is not less than 2. The last
    // row sets and resets the trigger before a frame runs, so no update sees it.
    const std::vector<Case> cases = {
        {R"({"parameter": "Flag", "mode": "If"})", [](Animator& a) { a.SetBool("Flag", true); }, true},
        {R"({"parameter": "Flag", "mode": "If"})", [](Animator& a) { a.SetBool("Flag", false); }, false},
        {R"({"parameter": "Flag", "mode": "IfNot"})", [](Animator& a) { a.SetBool("Flag", false); }, true},
        {R"({"parameter": "Amount", "mode": "Greater", "threshold": 0.5})", [](Animator& a) { a.SetFloat("Amount", 0.6f); }, true},
        {R"({"parameter": "Amount", "mode": "Greater", "threshold": 0.5})", [](Animator& a) { a.SetFloat("Amount", 0.5f); }, false},
        {R"({"parameter": "Amount", "mode": "Less", "threshold": 0.5})", [](Animator& a) { a.SetFloat("Amount", 0.4f); }, true},
        {R"({"parameter": "Level", "mode": "Equals", "threshold": 2})", [](Animator& a) { a.SetInteger("Level", 2); }, true},
        {R"({"parameter": "Level", "mode": "Equals", "threshold": 2})", [](Animator& a) { a.SetInteger("Level", 3); }, false},
        {R"({"parameter": "Level", "mode": "NotEqual", "threshold": 2})", [](Animator& a) { a.SetInteger("Level", 3); }, true},
        {R"({"parameter": "Level", "mode": "Greater", "threshold": 2})", [](Animator& a) { a.SetInteger("Level", 3); }, true},
        {R"({"parameter": "Level", "mode": "Less", "threshold": 2})", [](Animator& a) { a.SetInteger("Level", 2); }, false},
        {R"({"parameter": "Go", "mode": "If"})", [](Animator& a) { a.SetTrigger("Go"); }, true},
        {R"({"parameter": "Go", "mode": "If"})", [](Animator& a) { a.SetTrigger("Go"); a.ResetTrigger("Go"); }, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string json = std::string(R"({
          "parameters": [{"name": "Flag", "type": "Bool", "default": true}, {"name": "Amount", "type": "Float"},
                         {"name": "Level", "type": "Int"}, {"name": "Go", "type": "Trigger"}],
          "layers": [{"name": "Base", "states": [
            {"name": "A", "transitions": [{"to": "B", "duration": 0, "conditions": [)") + cases[i].condition + R"(]}]},
            {"name": "B"}]}]})";
        // Every row adds another animator to the same scene and the earlier ones keep running.
        // Each has its own controller and parameters, so they do not affect one another.
        Animator& a = Make(json, "Case" + std::to_string(i));
        world.Frame();
        cases[i].set(a);
        // One frame is enough because the transition has a duration of 0, so B is the current
        // state as soon as the condition holds.
        world.Frame();
        EXPECT_EQ(a.CurrentStateInfo(0).IsName("B"), cases[i].passes) << "case " << i << ": " << cases[i].condition;
    }
}

// The way from Attack back to Idle has no condition, only an exit time of 1, the end of the clip.
// At 0.9 s it has not come yet; at 0.9 + 0.15 = 1.05 s it has passed.
TEST_F(AnimatorTest, AnExitTimeTransitionLeavesAOneShotStateWhenItEnds) {
    Animator& a = Make(kBasic);
    world.Frame();
    a.SetTrigger("Attack");
    world.Frame();
    ASSERT_TRUE(a.CurrentStateInfo(0).IsName("Attack"));
    world.Seconds(0.9);
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Attack"));
    EXPECT_NEAR(a.CurrentStateInfo(0).NormalisedTime(), 0.9f, 0.02f);
    world.Seconds(0.15);
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItStarts) {
    Animator& a = Make(kBasic);
    world.Frame();
    a.SetTrigger("Attack");
    world.Frame();
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Attack"));
    // GetBool reads triggers as well, which shows here that the transition has reset it.
    EXPECT_FALSE(a.GetBool("Attack"));
    world.Seconds(1.5);  // back to Idle, and it stays there
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
    // Idle would start Attack again if the trigger were still set. Another 1.5 s in Idle shows
    // that one SetTrigger gives one attack.
    world.Seconds(1.5);
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
}

// During a fade the source stays the current state and the target is the next state. Only when the
// fade ends does the target become current and the next state turn invalid.
TEST_F(AnimatorTest, CrossFadeInFixedTimeBlendsForTheGivenSeconds) {
    Animator& a = Make(kBasic);
    world.Frame();
    // 0.25 s is 15 frames of 1/60 s. The frame below starts the fade, 14 more leave it just short
    // of the end, and 2 more bring it to 0.267 s, past the end.
    a.CrossFadeInFixedTime("Fast", 0.25f);
    world.Frame();
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.NextStateInfo(0).IsName("Fast"));
    world.Frames(14);  // 0.233 s of blending
    EXPECT_TRUE(a.IsInTransition(0));
    world.Frames(2);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Fast"));
    EXPECT_FALSE(a.NextStateInfo(0).valid);
}

// The same number as in the test above means a different time here, since CrossFade takes a
// fraction of the state being left. Measured in the 1 s clip of Fast, the fade would last 0.25 s
// and the check at 0.45 s would fail.
TEST_F(AnimatorTest, CrossFadeMeasuresItsDurationInTheSourceStatesLength) {
    Animator& a = Make(kBasic);  // Idle lasts 2 s: a quarter of it is 0.5 s
    world.Frame();
    a.CrossFade("Fast", 0.25f);
    world.Frame();
    world.Seconds(0.45);
    EXPECT_TRUE(a.IsInTransition(0));
    world.Seconds(0.1);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Fast"));
}

// Play only records a request; the state changes in the next update. The third argument is the
// normalised time to start at.
TEST_F(AnimatorTest, PlaySwitchesAtTheNextUpdateAndUnknownStatesOnlyWarn) {
    Animator& a = Make(kBasic);
    world.Frame();
    a.Play("Fast", 0, 0.5f);
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
    world.Frame();
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Fast"));
    // The frame that makes the switch does not advance the new state. One frame of the 1 s clip
    // would add 0.017, far more than the tolerance.
    EXPECT_NEAR(a.CurrentStateInfo(0).NormalisedTime(), 0.5f, 1e-4f);
    // The failed call leaves the running state alone, and the warning names the method that was
    // called.
    a.CrossFadeInFixedTime("Nowhere", 0.1f);
    world.Frame();
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Fast"));
    EXPECT_TRUE(world.log().HasContaining("CrossFadeInFixedTime: state could not be found"));
}

// The damped value approaches its target exponentially, so only the total time counts and not the
// number of steps. No frame runs here: the time step is passed in with each call.
TEST_F(AnimatorTest, DampedFloatGoesTwoThirdsOfTheWayInOneDampTimeAtAnyFrameRate) {
    Animator& a = Make(kBasic);
    // Six steps of 1/60 s make 0.1 s, one damp time, after which 1 - 1/e = 0.632 of the way is
    // done.
    for (int i = 0; i < 6; ++i) a.SetFloat("Speed", 1.0f, 0.1f, 1.0f / 60.0f);
    const float at60 = a.GetFloat("Speed");
    EXPECT_NEAR(at60, 1.0f - std::exp(-1.0f), 1e-4f);
    a.SetFloat("Speed", 0.0f);
    // Three steps of 1/30 s cover the same 0.1 s and must arrive at the same value. The undamped
    // call above put the parameter back to 0 first.
    for (int i = 0; i < 3; ++i) a.SetFloat("Speed", 1.0f, 0.1f, 1.0f / 30.0f);
    EXPECT_NEAR(a.GetFloat("Speed"), at60, 1e-4f);
    // One more second is ten damp times, which shrinks the remaining 0.368 to about 0.00002. The
    // calls use the hashed name, so this also shows that name and id reach the same parameter.
    for (int i = 0; i < 60; ++i) a.SetFloat(Animator::NameHash("Speed"), 1.0f, 0.1f, 1.0f / 60.0f);
    EXPECT_NEAR(a.GetFloat("Speed"), 1.0f, 1e-3f);
    a.SetFloat("Speed", 0.25f, 0.0f, 1.0f / 60.0f);  // no damping: at once
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
}

// Two calls with the same missing name give one warning, so code that sets a parameter every frame
// does not flood the log. A call of the wrong type leaves the parameter's value as it was.
TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    Animator& a = Make(kBasic);
    a.SetFloat("Missing", 1.0f);
    a.SetFloat("Missing", 2.0f);
    a.SetFloat("Moving", 1.0f);
    EXPECT_EQ(world.log().CountContaining("parameter 'Missing' does not exist"), 1u);
    EXPECT_TRUE(world.log().HasContaining("parameter 'Moving' is a Bool, not a Float"));
    EXPECT_FALSE(a.GetBool("Moving"));
}

// An id is a hash and cannot be turned back into a name. The animator can still name "Speed"
// because the first controller had a parameter with that id; for "Unheard" only the number is
// left.
TEST_F(AnimatorTest, AnIdMissingFromTheRunningControllerIsNamedWhenAnEarlierControllerKnewIt) {
    Animator& a = Make(kBasic);
    a.SetFloat(Animator::NameHash("Speed"), 1.0f);  // binds the first controller
    // A controller without the parameters swapped in (as a cutscene does).
    a.runtimeAnimatorController = Controller(R"({"clips": [{"name": "Idle", "length": 1.0, "loop": true}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "Idle"}]}]})");
    // From here on the running controller has no parameters, so both calls fail and differ only in
    // what the log can say.
    a.SetFloat(Animator::NameHash("Speed"), 0.5f);
    a.SetBool(Animator::NameHash("Unheard"), true);
    EXPECT_TRUE(world.log().HasContaining("SetFloat: parameter 'Speed' (id " +
                                          std::to_string(Animator::NameHash("Speed")) + ") does not exist"));
    EXPECT_TRUE(world.log().HasContaining("SetBool: parameter with id " +
                                          std::to_string(Animator::NameHash("Unheard")) + " does not exist"))
        << "no controller it ran knows that id";
}

// An animator without a controller is a valid state and not an error. Setters are ignored, state
// queries return an invalid info, and the layer count is 0.
TEST_F(AnimatorTest, WithoutAControllerNothingPlays) {
    SceneObject& go = SceneObject::Create("Empty");
    auto& a = go.AddComponent<Animator>();
    a.applyRootMotion = true;
    a.SetBool("Moving", true);
    world.Seconds(0.5);
    EXPECT_FALSE(a.GetBool("Moving"));
    EXPECT_FALSE(a.CurrentStateInfo(0).valid);
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    a.runtimeAnimatorController = Controller(kBasic);  // set later: starts playing
    world.Frame();
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
}

// The journal records every call in order with the normalised time passed to it, so both the order
// and the times are checked.
TEST_F(AnimatorTest, StateBehavioursAreCalledEnterUpdateExitWithTheStatesNormalisedTime) {
    Animator& a = Make(R"({
      "parameters": [{"name": "Go", "type": "Trigger"}],
      "clips": [{"name": "Half", "length": 0.5, "loop": true}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "Half", "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "A"}}],
         "transitions": [{"to": "B", "duration": 0, "conditions": [{"parameter": "Go"}]}]},
        {"name": "B", "clip": "Half", "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "B"}}]}]}]})");
    world.Frames(3);
    a.SetTrigger("Go");
    // In the first of these frames A advances to 4 x 0.033 = 0.13 and then gets its exit call. B
    // enters and gets its first update in that same frame, both at 0, and moves on to 0.03 only in
    // the second.
    world.Frames(2);
    // 1/60 s of a 0.5 s clip is 0.033 normalised per frame.
    const std::vector<std::string> expected = {"A enter 0.00", "A update 0.03", "A update 0.07", "A update 0.10",
                                               "A exit 0.13",  "B enter 0.00",  "B update 0.00", "B update 0.03"};
    EXPECT_EQ(Journal(), expected);
}

// Both animators share one controller asset, but the behaviours that it describes are created for
// each animator separately. A behaviour can therefore keep state of its own without leaking it
// into other objects.
TEST_F(AnimatorTest, EachAnimatorGetsItsOwnBehaviourInstancesWithTheAssetsFields) {
    auto controller = Controller(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "from asset"}}]}]}]})");
    auto& a1 = SceneObject::Create("One").AddComponent<Animator>();
    auto& a2 = SceneObject::Create("Two").AddComponent<Animator>();
    a1.runtimeAnimatorController = a2.runtimeAnimatorController = controller;
    // No frame has run yet, so the instances have to be there as soon as they are asked for.
    RecordingBehaviour* b1 = a1.GetBehaviour<RecordingBehaviour>();
    RecordingBehaviour* b2 = a2.GetBehaviour<RecordingBehaviour>();
    ASSERT_TRUE(b1 && b2);
    EXPECT_NE(b1, b2);
    EXPECT_EQ(b1->label, "from asset");
    // Writes to one instance to show that neither the other instance nor the values from the asset
    // change with it.
    b1->label = "changed";
    EXPECT_EQ(b2->label, "from asset");
}

// The events are listed out of time order on purpose of the two cases: one lies in the middle of
// the clip and one exactly at its start.
TEST_F(AnimatorTest, ClipEventsCallTheNamedMethodWithTheirTextOncePerLoop) {
    Animator& a = Make(R"({
      "clips": [{"name": "Walk", "length": 1.0, "loop": true,
                 "events": [{"time": 0.5, "function": "PlaySound", "text": "Step"},
                            {"time": 0.0, "function": "Footstep"}]}],
      "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]}]})");
    auto& receiver = a.GetSceneObject().AddComponent<SoundReceiver>();
    // In 2.2 s the event at 0.5 comes at 0.5 and 1.5 s, and the next one at 2.5 s is not reached.
    // The event at 0 also fires when the state starts, which makes three with the two loop points.
    world.Seconds(2.2);
    EXPECT_EQ(receiver.played, (std::vector<std::string>{"Step", "Step"}));
    EXPECT_EQ(receiver.footsteps, 3);  // at 0, 1 and 2 s
}

// The 0.5 s clip loops about four times in 2 s and has its event exactly at its end. The missing
// receiver is logged once and not again on each loop. 'Hero' is the name that Make gives by
// default.
TEST_F(AnimatorTest, AClipEventWithoutReceiverIsReportedOnce) {
    Make(R"({
      "clips": [{"name": "Walk", "length": 0.5, "loop": true, "events": [{"time": 0.5, "function": "NoSuchMethod"}]}],
      "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]}]})");
    world.Seconds(2.0);
    EXPECT_EQ(world.log().Count("AnimationEvent 'NoSuchMethod' on 'Hero' has no receiver"), 1u);
}

// The clip's velocity is in the object's own space, so 1.5 along Z becomes 1.5 along world X after
// the turn. The animator's `velocity` is already in world space.
TEST_F(AnimatorTest, RootMotionMovesTheObjectAtTheClipsVelocity) {
    Animator& a = Make(R"({
      "clips": [{"name": "Walk", "length": 1.0, "loop": true, "rootMotion": {"velocity": [0, 0, 1.5]}}],
      "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]}]})");
    a.applyRootMotion = true;
    a.GetTransform().SetRotation(Euler(0, 90, 0));  // facing +X
    world.Seconds(1.0);
    const Vector3 p = a.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_NEAR(a.velocity.x, 1.5f, 1e-3f);
}

// The clip both moves and turns, so position and rotation each have to stay exactly as they were
// once a component takes the motion over.
TEST_F(AnimatorTest, RootMotionIsHandedToOnRootMotionInsteadOfMovingTheObject) {
    Animator& a = Make(R"({
      "clips": [{"name": "Walk", "length": 1.0, "loop": true, "rootMotion": {"velocity": [0, 0, 1.5], "angularVelocity": 90}}],
      "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]}]})");
    a.applyRootMotion = true;
    auto& taker = a.GetSceneObject().AddComponent<MoveTaker>();
    world.Seconds(1.0);
    EXPECT_EQ(a.GetTransform().GetPosition(), Vector3(0.0f));
    EXPECT_EQ(a.GetTransform().GetRotation(), kQuaternionIdentity);
    // One call for each update: 60 frames in one second.
    EXPECT_EQ(taker.calls, 60);
    // The object never turns, so all the steps point the same way and add up to the full 1.5. Had
    // the turn been applied, the path would be a curve and the sum shorter.
    EXPECT_NEAR(glm::length(taker.total), 1.5f, 1e-3f);
    // Controller files give the turning speed in degrees per second, while the property is in
    // radians.
    EXPECT_NEAR(a.angularVelocity.y, 90.0f * kDeg2Rad, 1e-3f);
}

TEST_F(AnimatorTest, ABlendTreeScalesRootMotionByItsWeightsAndSpeedScalesEverything) {
    Animator& a = Make(R"({
      "parameters": [{"name": "Forward", "type": "Float"}],
      "clips": [{"name": "Idle", "length": 1.0, "loop": true},
                {"name": "Walk", "length": 1.0, "loop": true, "rootMotion": {"velocity": [0, 0, 2]}}],
      "layers": [{"name": "Base", "states": [{"name": "Move", "blendTree": {"type": "1D", "parameter": "Forward",
        "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}}]}]})");
    a.applyRootMotion = true;
    // Between the thresholds 0 and 1, a value of 0.25 gives Walk a weight of 0.25 and Idle the
    // rest. Walk's 2 units per second then count as 0.5.
    a.SetFloat("Forward", 0.25f);
    world.Seconds(1.0);
    EXPECT_NEAR(a.GetTransform().GetPosition().z, 0.5f, 1e-3f);
    // Double speed turns 0.5 units per second into 1, so the next second goes from 0.5 to 1.5.
    a.speed = 2.0f;
    world.Seconds(1.0);
    EXPECT_NEAR(a.GetTransform().GetPosition().z, 1.5f, 1e-3f);
}

// The clip moves for 0.5 s at 4 units per second, which gives 2 units, and the remaining 1.5 s add
// nothing.
TEST_F(AnimatorTest, AOneShotClipStopsMovingWhenItEnds) {
    Animator& a = Make(R"({
      "clips": [{"name": "Roll", "length": 0.5, "loop": false, "rootMotion": {"velocity": [0, 0, 4]}}],
      "layers": [{"name": "Base", "states": [{"name": "Roll", "clip": "Roll"}]}]})");
    a.applyRootMotion = true;
    world.Seconds(2.0);
    EXPECT_NEAR(a.GetTransform().GetPosition().z, 2.0f, 1e-3f);
    // Normalised time keeps growing after the clip has ended: 2 s of a 0.5 s clip come to about 4.
    // Exit times above 1 can therefore be reached on a one-shot clip.
    EXPECT_GT(a.CurrentStateInfo(0).NormalisedTime(), 3.9f);
}

// The first frame runs at normal speed and takes both animators 1/60 s into the 2 s Idle clip,
// which is 1/120. With the time scale at 0 the scaled one stays there, while the other gains 1 s /
// 2 s = 0.5.
TEST_F(AnimatorTest, ZeroTimeScaleFreezesAnimatorsUnlessTheyRunOnUnscaledTime) {
    Animator& scaled = Make(kBasic, "Scaled");
    Animator& unscaled = Make(kBasic, "Unscaled");
    unscaled.updateMode = AnimatorTimeMode::UnscaledTime;
    world.Frame();
    world.engine().SetTimeScale(0.0f);
    world.Seconds(1.0);
    EXPECT_NEAR(scaled.CurrentStateInfo(0).NormalisedTime(), 1.0f / 120.0f, 1e-4f);
    EXPECT_NEAR(unscaled.CurrentStateInfo(0).NormalisedTime(), 0.5f + 1.0f / 120.0f, 1e-3f);
}

// The time stays at the 1/120 reached in the first frame, and the state can still be read while
// the animator is disabled.
TEST_F(AnimatorTest, DisabledAnimatorsDoNotUpdate) {
    Animator& a = Make(kBasic);
    world.Frame();
    a.SetEnabled(false);
    world.Seconds(1.0);
    EXPECT_NEAR(a.CurrentStateInfo(0).NormalisedTime(), 1.0f / 120.0f, 1e-4f);
    ASSERT_NE(AnimationSystem::Find(world.engine()), nullptr);
    // A disabled animator is not counted by the system at all, so it is left out of the update and
    // not just advanced by zero.
    EXPECT_EQ(AnimationSystem::Find(world.engine())->AnimatorCount(), 0u);
}
