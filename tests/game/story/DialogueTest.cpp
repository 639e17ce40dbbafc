// Dialogue runs: the order of what each advance does, the focus camera's
// blends in and out with the controls taken and given back, a dialogue
// started over a running one, dialogues with no lines or no camera, missing
// terms; the action triggers' pinning to a marker and the look-at volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/HumanoidBehavior.h"
#include "game/story/ActionTrigger.h"
#include "game/story/DialogueManager.h"
#include "game/story/DialogueTrigger.h"
#include "game/story/LookAtTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/localization/Localization.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;
using game::ActionTrigger;
using game::DialogueManager;
using game::DialogueTrigger;
using game::HumanoidBehavior;
using game::LookAtTrigger;

namespace {

// Scene events call Note(label); it records the label with the dialogue
// line on screen at that moment, so the order of line, action and event shows.
class LineWitness : public Component {
public:
    // A function-local static, so the notes belong to no component and outlive the world that
    // wrote them. Whoever loads a scene has to clear them, or the last scene's notes are counted
    // again.
    static std::vector<std::string>& Notes() {
        static std::vector<std::string> notes;
        return notes;
    }
    // Counts the notes that begin with the label and its bar. The bar keeps labels apart that
    // start alike: "end" matches "end|Warden.Line3" but not "end2|Restart".
    static int Count(const std::string& label) {
        int n = 0;
        for (const auto& s : Notes()) n += s.rfind(label + "|", 0) == 0 ? 1 : 0;
        return n;
    }
    // The line is looked up at the time of the call, so the note holds what the dialogue box
    // showed just then. A scene without that object gives "?" in place of the text.
    void Note(std::string label) {
        const SceneObject* line = Engine::Current().FindSceneObject("HUD/Box/Line");
        Notes().push_back(label + "|" + (line ? line->GetComponent<Text>()->text : std::string("?")));
    }
    // Publishes Note under the name that the scene's event records use in their "method" field.
    static void Describe(TypeBuilder<LineWitness>& t) { t.Method("Note", &LineWitness::Note); }
};

// Builds the JSON for one event call to the witness. The label is pasted in without escaping, so
// it must hold no quotes or backslashes.
std::string Note(const std::string& label) {
    return R"({"target": "Witness", "component": "LineWitness", "method": "Note", "args": [")" + label + R"("]})";
}

// The states carry the names used as ActionToPerform in the scene, "Idle" and "Point". The
// "Action" parameter is the flag that the StopAction test reads.
const char* kCharacterController = R"({
  "parameters": [{"name": "Action", "type": "Bool"}],
  "clips": [{"name": "Loop", "length": 1.0, "loop": true}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "Loop"},
    {"name": "Point", "clip": "Loop"}]}]})";

// There is no open state and no transition, so the animator stays in Closed whatever happens. The
// tests judge the box by the IsOpen flag, not by the state.
const char* kBoxController = R"({
  "parameters": [{"name": "IsOpen", "type": "Bool"}],
  "clips": [{"name": "Loop", "length": 1.0, "loop": true}],
  "layers": [{"name": "Base Layer", "defaultState": "Closed", "states": [{"name": "Closed", "clip": "Loop"}]}]})";

// A dialogue record: `lines` is the JSON list of lines, `fields` adds fields.
std::string DialogueRecord(const std::string& lines, const std::string& endLabel, const std::string& fields) {
    // The extra fields follow the end event's list directly, so a non-empty string must begin with
    // its own comma. Empty lines give an empty "dialogue" list, which is how the dialogue without
    // lines is made.
    return R"({"dialogue": [)" + lines + R"(], "DialogueEndEvent": [)" + Note(endLabel) + "]" + fields + "}";
}

// Player "Ryn" and the warden "Warden Osk" (each with a default action that
// notes "default:<who>"), the HUD with its dialogue box, a camera brain with
// a game camera and two focus cameras, the dialogue manager, the warden's
// three-line talk ("Talk") and `extra` objects.
std::string DialogueScene(const std::string& extra = "") {
    // The extra objects go in at the end of the "objects" list, just before it is closed, so they
    // too must begin with a comma. The trigger's "Focus" and the action's "TeleportPosition" refer
    // to other objects by name; renaming one means changing both places.
    return R"({"objects": [
    {"name": "Witness", "components": [{"type": "LineWitness"}]},
    {"name": "Player", "tag": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"},
        {"type": "HumanoidBehavior", "CharacterName": "Ryn", "DefaultAction": "PlayerIdle"}]},
    {"name": "PlayerIdle", "components": [{"type": "ActionTrigger", "IsPlayer": true, "ActionToPerform": "Idle",
        "OnActionStart": [)" + Note("default:player") + R"(]}]},
    {"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]},
    {"name": "HUD", "components": [{"type": "UiRect"}, {"type": "Canvas"},
        {"type": "UIManager", "ControlsGroup": "HUD/Controls"}], "children": [
      {"name": "Controls", "components": [{"type": "UiRect"}, {"type": "UiGroup"}]},
      {"name": "Box", "components": [{"type": "UiRect"}, {"type": "Animator"}], "children": [
        {"name": "Name", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Line", "components": [{"type": "UiRect"}, {"type": "Text"}]}]}]},
    {"name": "Warden", "position": [2, 0, 0], "components": [{"type": "Animator"},
        {"type": "HumanoidBehavior", "CharacterName": "Warden Osk", "DefaultAction": "WardenIdle"}]},
    {"name": "WardenIdle", "components": [{"type": "ActionTrigger", "Behavior": "Warden", "ActionToPerform": "Idle",
        "OnActionStart": [)" + Note("default:warden") + R"(]}]},
    {"name": "Mark", "position": [3, 0, 4], "rotation": [0, 90, 0]},
    {"name": "Point", "components": [{"type": "ActionTrigger", "Behavior": "Warden", "ActionToPerform": "Point",
        "TeleportPosition": "Mark", "OnActionStart": [)" + Note("action") + R"(]}]},
    {"name": "Render", "components": [{"type": "Camera"}, {"type": "CameraBrain", "defaultBlend": {"style": "Cut"}}]},
    {"name": "CameraRig", "components": [{"type": "CameraManager", "CameraBrain": "Render"}]},
    {"name": "GameCam", "position": [0, 2, -4], "components": [{"type": "VirtualCamera", "priority": 10}]},
    {"name": "TalkCam", "position": [6, 2, 6], "components": [{"type": "VirtualCamera", "priority": 0}]},
    {"name": "TalkCam2", "position": [-6, 2, 6], "components": [{"type": "VirtualCamera", "priority": 0}]},
    {"name": "Dialogue", "components": [{"type": "DialogueManager", "nameText": "HUD/Box/Name",
        "dialogueText": "HUD/Box/Line", "DialogueBoxAnimator": "HUD/Box"}]},
    {"name": "Talk", "components": [{"type": "DialogueTrigger", "dialogues": )" +
           DialogueRecord(R"({"sentences": "Next", "Actions": "Point", "TriggerEvents": [)" + Note("event1") +
                              R"(]}, {"sentences": "Mission Complete", "TriggerEvents": [)" + Note("event2") +
                              R"(]}, {"sentences": "Warden.Line3"})",
                          "end",
                          R"(, "Human": "Warden", "Focus": "TalkCam", "FiledOfview": 35,
               "BlendModeStart": {"style": "Linear", "duration": 1.0},
               "BlendModeEnd": {"style": "EaseInOut", "duration": 0.5})") +
           "}]}" + extra + "]}";
}

// Holds one running scene and pointers into it. Load replaces the world and refills the pointers,
// so a reference a test took from the earlier scene must not be used afterwards.
class DialogueRun : public ::testing::Test {
protected:
    // Loads the plain scene. Tests that need more objects call Load again with their extra JSON,
    // which throws this first world away.
    void SetUp() override {
        LineWitness::Notes().clear();
        Load();
    }
    void Load(const std::string& extra = "") {
        // The old world is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one still lived, with two engines alive at once behind
        // Engine::Current().
        world.reset();
        world = std::make_unique<testsupport::TestWorld>();
        W().Load(DialogueScene(extra));
        std::vector<LoadProblem> problems;
        // The controllers are given before the first frame, so the animators already have their
        // states and parameters when the default actions start.
        for (const char* who : {"Player", "Warden"})
            Find(who)->GetComponent<Animator>()->runtimeAnimatorController =
                AnimatorController::FromText(kCharacterController, "character.controller.json", problems);
        Find("HUD/Box")->GetComponent<Animator>()->runtimeAnimatorController =
            AnimatorController::FromText(kBoxController, "box.controller.json", problems);
        ASSERT_TRUE(problems.empty());
        // Taken before the first frame: the triggers switch their cameras off.
        talkCam = Find("TalkCam")->GetComponent<VirtualCamera>();
        talkCam2 = Find("TalkCam2")->GetComponent<VirtualCamera>();
        W().Frame();
        LineWitness::Notes().clear();  // the characters' default actions at start-up
        // Read after the first frame, once the scene has started, and read again on each Load
        // because the manager belongs to the world just replaced.
        manager = DialogueManager::Instance().Get();
        ASSERT_NE(manager, nullptr);
        brain = Find("Render")->GetComponent<CameraBrain>();
    }
    testsupport::TestWorld& W() { return *world; }
    // Takes a path such as "HUD/Box/Line". Inactive objects are not found, so a focus camera that
    // is off has to be reached through the kept pointers.
    SceneObject* Find(const std::string& path) { return W().engine().FindSceneObject(path); }
    DialogueTrigger& Trigger(const std::string& name) { return *Find(name)->GetComponent<DialogueTrigger>(); }
    std::string Shown(const char* what) { return Find(std::string("HUD/Box/") + what)->GetComponent<Text>()->text; }
    bool CanControl() { return game::GameManager::Instance()->GetController()->CanControl; }
    bool HudFocus() { return game::UIManager::Instance()->IsFocus(); }
    // Reads the flag set on the box's animator, which is visible at once, without waiting for a
    // frame.
    bool BoxOpen() { return Find("HUD/Box")->GetComponent<Animator>()->GetBool("IsOpen"); }

    std::unique_ptr<testsupport::TestWorld> world;
    DialogueManager* manager = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* talkCam = nullptr;
    VirtualCamera* talkCam2 = nullptr;
};

TEST_F(DialogueRun, EachAdvanceShowsTheLocalizedLineThenStartsItsActionThenFiresItsEvent) {
    // In this language the shown text differs from the key, so "Next" has to come out as its
    // translation. A line that skipped the lookup would fail here.
    ASSERT_TRUE(Localization::SetLanguage("Russian"));
    struct Step {
        const char* name;
        const char* line;
        std::vector<std::string> notes;  // what this step adds, in order
    };
    const Step steps[] = {
        {"Warden Osk", "Далее", {"action|Далее", "event1|Далее"}},
        {"Warden Osk", "Миссия выполнена", {"event2|Миссия выполнена"}},
        // A term no table has shows its key.
        {"Warden Osk", "Warden.Line3", {}},
        // Past the last line: the speaker's default action, then the end event.
        {"Warden Osk", "Warden.Line3", {"default:warden|Warden.Line3", "end|Warden.Line3"}},
    };
    // The notes are not cleared between steps, so each comparison covers the whole history. An
    // event fired twice, too early or in the wrong order fails at the step where it happens.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // The trigger shows the first line itself; the three advances after it show lines two and
        // three and then end the dialogue.
        if (i == 0) Trigger("Talk").TriggerDialogue();
        else manager->DisplayNextSentence();
        expected.insert(expected.end(), steps[i].notes.begin(), steps[i].notes.end());
        EXPECT_EQ(LineWitness::Notes(), expected) << "step " << i;
        EXPECT_EQ(Shown("Name"), steps[i].name) << "step " << i;
        EXPECT_EQ(Shown("Line"), steps[i].line) << "step " << i;
        // With four steps the dialogue is running after steps 0 to 2 and over after step 3.
        EXPECT_EQ(manager->IsDialoging(), i + 1 < std::size(steps)) << "step " << i;
        W().Frame();
    }
    // Step 0 made the warden perform "Point"; the end of the dialogue has to bring him back from
    // it.
    EXPECT_EQ(Find("Warden")->GetComponent<HumanoidBehavior>()->ActionPerforming, "Idle");
}

TEST_F(DialogueRun, TheFocusCameraBlendsInWithTheStartBlendAndOutWithTheEndBlendWhileControlsAreOff) {
    // Lets the brain settle on the game camera, so that the blend seen later comes from the
    // dialogue and not from start-up.
    W().Frames(3);
    ASSERT_EQ(brain->LiveCamera()->GetSceneObject().GetName(), "GameCam");
    EXPECT_FALSE(talkCam->GetSceneObject().ActiveSelf()) << "authored focus cameras start off";
    ASSERT_TRUE(CanControl());

    // No frame runs between this call and the checks below, so the blend, camera, HUD and controls
    // must all be set within the call itself.
    Trigger("Talk").TriggerDialogue();
    EXPECT_EQ(brain->defaultBlend.style, BlendStyle::Linear);
    EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 1.0f);
    EXPECT_TRUE(talkCam->GetSceneObject().ActiveSelf());
    // The scene gives this camera priority 0 and the game camera 10; at 20 the focus camera wins
    // the brain's choice.
    EXPECT_EQ(talkCam->priority, 20);
    EXPECT_FLOAT_EQ(talkCam->lens.verticalFov, 35.0f);
    EXPECT_TRUE(HudFocus());
    EXPECT_FALSE(CanControl());
    EXPECT_TRUE(BoxOpen());

    // The brain takes up the change of camera on its next frame, using the default blend that was
    // set in the call. Setting the blend later would leave this cut with the scene's "Cut" style.
    W().Frame();
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend().to, talkCam);
    EXPECT_FLOAT_EQ(brain->ActiveBlend().duration, 1.0f);
    // 1.1 s is just past the one-second start blend, so the output must have arrived at the focus
    // camera's own position.
    W().Seconds(1.1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->LiveCamera(), talkCam);
    EXPECT_LT(glm::distance(brain->Output().position, Vector3(6, 2, 6)), 1e-3f);
    EXPECT_FALSE(CanControl()) << "controls stay off for the whole dialogue";

    // The first line is already on screen: two advances show the others and the third ends the
    // dialogue.
    for (int i = 0; i < 3; ++i) manager->DisplayNextSentence();
    // The end blend must be in place before the brain's next frame, because that frame starts the
    // way back to the game camera.
    EXPECT_EQ(brain->defaultBlend.style, BlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 0.5f);
    EXPECT_FALSE(talkCam->GetSceneObject().ActiveSelf());
    EXPECT_EQ(talkCam->priority, 0);
    EXPECT_FALSE(HudFocus());
    EXPECT_TRUE(CanControl());
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(LineWitness::Count("end"), 1);

    W().Frame();
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend().to->GetSceneObject().GetName(), "GameCam");
    EXPECT_FLOAT_EQ(brain->ActiveBlend().duration, 0.5f);
    W().Seconds(0.6);
    EXPECT_EQ(brain->LiveCamera()->GetSceneObject().GetName(), "GameCam");
}

TEST_F(DialogueRun, ADialogueStartedWhileOneRunsReplacesItWithoutEndingIt) {
    Load(R"(, {"name": "PlayerTalk", "components": [{"type": "DialogueTrigger", "dialogues": )" +
         DialogueRecord(R"({"sentences": "Restart", "TriggerEvents": [)" + Note("player line") + "]}", "end2",
                        R"(, "IsPlayer": true, "Focus": "TalkCam2")") +
         "}]}");
    Trigger("Talk").TriggerDialogue();
    // The warden is now on his second line with one still waiting, which the new dialogue has to
    // throw away.
    manager->DisplayNextSentence();
    ASSERT_EQ(Shown("Line"), "Mission Complete");

    Trigger("PlayerTalk").TriggerDialogue();
    EXPECT_EQ(Shown("Name"), "Ryn") << "the player speaks";
    EXPECT_EQ(Shown("Line"), "Restart");
    EXPECT_EQ(manager->LinesLeft(), 0u) << "the warden's last line is dropped";
    EXPECT_EQ(LineWitness::Count("end"), 0) << "the replaced dialogue does not end";
    EXPECT_TRUE(talkCam->GetSceneObject().ActiveSelf()) << "its camera stays on";
    EXPECT_TRUE(talkCam2->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(CanControl());

    // The player's talk has a single line, so this advance ends it. The end acts on the dialogue
    // now running: its speaker, its event and its camera. The warden's camera was left on by the
    // replacement and is not touched here either.
    manager->DisplayNextSentence();
    EXPECT_EQ(LineWitness::Count("default:player"), 1) << "the player returns to its default action";
    EXPECT_EQ(LineWitness::Count("default:warden"), 0);
    EXPECT_EQ(LineWitness::Count("end2"), 1);
    EXPECT_EQ(LineWitness::Count("end"), 0);
    EXPECT_FALSE(talkCam2->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(talkCam->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(CanControl());
    EXPECT_FALSE(manager->IsDialoging());
}

TEST_F(DialogueRun, AnEndEventThatStartsTheNextDialogueLeavesTheNextOneRunning) {
    Load(R"(, {"name": "Reply", "components": [{"type": "DialogueTrigger", "dialogues": )" +
         DialogueRecord(R"({"sentences": "Restart", "TriggerEvents": [)" + Note("reply") + "]}", "reply end",
                        R"(, "IsPlayer": true, "Focus": "TalkCam2")") +
         R"(}]}, {"name": "Chain", "components": [{"type": "DialogueTrigger", "dialogues": )" +
         DialogueRecord(R"({"sentences": "Next"})", "chain end",
                        R"(, "Human": "Warden", "Focus": "TalkCam")") +
         "}]}");
    // The warden's end event starts the player's reply.
    Trigger("Chain").dialogues.DialogueEndEvent.AddListener(
        [this] { Trigger("Reply").TriggerDialogue(); });
    Trigger("Chain").TriggerDialogue();
    // When this returns, the reply is already running. The end therefore has to give back the
    // camera and controls before it fires its event; doing so afterwards would undo what the reply
    // had just taken.
    manager->DisplayNextSentence();
    // The default action and the scene's own end call come first, still with the warden's line on
    // screen; the reply's line and event follow.
    EXPECT_EQ(LineWitness::Notes(), (std::vector<std::string>{"default:warden|Next", "chain end|Next",
                                                             "reply|Restart"}));
    EXPECT_TRUE(manager->IsDialoging());
    EXPECT_EQ(Shown("Name"), "Ryn");
    EXPECT_FALSE(CanControl()) << "the reply keeps the controls";
    EXPECT_FALSE(talkCam->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(talkCam2->GetSceneObject().ActiveSelf());
    manager->DisplayNextSentence();
    EXPECT_EQ(LineWitness::Count("reply end"), 1);
    EXPECT_TRUE(CanControl());
}

TEST_F(DialogueRun, ADialogueWithNoLinesEndsAtOnceAndAdvancingAgainRepeatsTheEnd) {
    Load(R"(, {"name": "Silent", "components": [{"type": "DialogueTrigger", "dialogues": )" +
         DialogueRecord("", "silent end", R"(, "Human": "Warden", "Focus": "TalkCam2")") + "}]}");
    // With nothing to show, the call that starts the dialogue runs straight on to its end, so the
    // default action, the end event and the release of controls all happen before it returns.
    Trigger("Silent").TriggerDialogue();
    EXPECT_EQ(LineWitness::Count("default:warden"), 1);
    EXPECT_EQ(LineWitness::Count("silent end"), 1);
    EXPECT_FALSE(manager->IsDialoging());
    EXPECT_TRUE(CanControl());
    EXPECT_FALSE(HudFocus());
    EXPECT_FALSE(BoxOpen());
    EXPECT_FALSE(talkCam2->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Shown("Name"), "Warden Osk");

    // The manager still holds the finished dialogue, so an advance with no lines left goes through
    // the end again: both counts rise from 1 to 2.
    manager->DisplayNextSentence();
    EXPECT_EQ(LineWitness::Count("default:warden"), 2);
    EXPECT_EQ(LineWitness::Count("silent end"), 2);
    EXPECT_TRUE(CanControl());
}

TEST_F(DialogueRun, WithoutAFocusCameraNothingStartsAndAdvancingBeforeAnyDialogueDoesNothing) {
    Load(R"(, {"name": "Blind", "components": [{"type": "DialogueTrigger", "dialogues": )" +
         DialogueRecord(R"({"sentences": "Next", "TriggerEvents": [)" + Note("blind line") + "]}", "blind end",
                        R"(, "Human": "Warden")") +
         "}]}");
    // Advances once before the trigger and once after it. The second shows that a refused dialogue
    // is not kept either, since otherwise its end event would be noted.
    manager->DisplayNextSentence();
    Trigger("Blind").TriggerDialogue();
    manager->DisplayNextSentence();
    // The single message belongs to the trigger; neither advance adds one.
    EXPECT_EQ(W().log().Count("There is No Focus For Dialogue"), 1u);
    EXPECT_TRUE(LineWitness::Notes().empty());
    EXPECT_FALSE(manager->IsDialoging());
    EXPECT_TRUE(CanControl());
    EXPECT_FALSE(HudFocus());
    EXPECT_EQ(Shown("Name"), "");
    EXPECT_EQ(Shown("Line"), "");
}

// Stands outside the fixture because the fixture's scene contains a dialogue manager. With none
// present, the trigger has to report the error and leave its camera off.
TEST(DialogueTriggerAlone, WithoutADialogueManagerTriggeringIsAnErrorAndNothingElse) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "Cam", "components": [{"type": "VirtualCamera"}]},
        {"name": "Lonely", "components": [{"type": "DialogueTrigger", "dialogues": {"Focus": "Cam",
            "dialogue": [{"sentences": "Next"}]}}]}]})");
    // Taken before the first frame: inactive objects are not found.
    auto* cam = world.engine().FindSceneObject("Cam")->GetComponent<VirtualCamera>();
    world.Frame();
    EXPECT_FALSE(cam->GetSceneObject().ActiveSelf()) << "the focus camera starts off";
    world.engine().FindSceneObject("Lonely")->GetComponent<DialogueTrigger>()->TriggerDialogue();
    EXPECT_EQ(world.log().Count("DialogueTrigger Lonely: no DialogueManager in the scene"), 1u);
    EXPECT_FALSE(cam->GetSceneObject().ActiveSelf());
}

TEST_F(DialogueRun, AMissingTermShowsItsKeyAndWarnsOnceAcrossRuns) {
    // One trigger and three advances play the talk to its end, so the missing term is shown in
    // both runs. The log must still hold one warning for it at the end.
    for (int run = 0; run < 2; ++run) {
        Trigger("Talk").TriggerDialogue();
        manager->DisplayNextSentence();
        manager->DisplayNextSentence();
        EXPECT_EQ(Shown("Line"), "Warden.Line3") << "run " << run;
        manager->DisplayNextSentence();
    }
    EXPECT_EQ(W().log().CountContaining("\"Warden.Line3\""), 1u);
    EXPECT_EQ(W().log().CountContaining("\"Next\""), 0u) << "a term with a text is no warning";
}

TEST_F(DialogueRun, TheLineActionHoldsTheActorOnItsMarkerForHalfASecondOfScaledTime) {
    struct Case {
        float timeScale;
        bool released;  // after 0.85 s of real time
    };
    for (const Case c : {Case{1.0f, true}, Case{0.5f, false}, Case{0.0f, false}}) {
        // A fresh scene for each case, loaded before the time scale is changed, so that start-up
        // runs at normal speed and no pin or position is left from the case before.
        Load();
        Transform& warden = Find("Warden")->GetTransform();
        auto* point = Find("Point")->GetComponent<ActionTrigger>();
        Time::SetTimeScale(c.timeScale);
        // The first line's action is "Point", whose marker "Mark" stands at (3, 0, 4), so the pin
        // begins within this call.
        Trigger("Talk").TriggerDialogue();
        EXPECT_TRUE(point->IsPinning());
        // The warden tries to walk off each frame; the marker wins while pinned.
        double elapsed = 0.0;
        // At scale 1 this stays short of the 0.5 s limit, so the pin must hold in all three cases.
        // The position is checked after the frame, once the trigger has had its chance to put the
        // warden back.
        while (elapsed < 0.45) {
            warden.SetPosition(Vector3(9, 0, 9));
            W().Frame();
            elapsed += W().frameTime();
            EXPECT_LT(glm::distance(warden.GetPosition(), Vector3(3, 0, 4)), 1e-4f)
                << "scale " << c.timeScale << " at " << elapsed;
        }
        // The marker is turned 90° about y, which takes the forward direction from +z to +x.
        EXPECT_GT(glm::dot(warden.Forward(), Vector3(1, 0, 0)), 0.999f) << "the marker's rotation";
        // About 0.85 s of real time in all: 0.85 s, 0.43 s and 0 s of scaled time.
        W().Seconds(0.4);
        // One more step away from the marker: if the pin is over he stays at (9, 0, 9), otherwise
        // the frame returns him to the marker.
        warden.SetPosition(Vector3(9, 0, 9));
        W().Frame();
        const bool released = glm::distance(warden.GetPosition(), Vector3(9, 0, 9)) < 1e-4f;
        EXPECT_EQ(released, c.released) << "scale " << c.timeScale;
        EXPECT_EQ(point->PositionSet, c.released);
        EXPECT_EQ(point->IsPinning(), !c.released);
        if (c.timeScale == 0.5f) {
            // At half speed this adds 0.1 s to the roughly 0.43 s already counted, giving about
            // 0.53 s.
            W().Seconds(0.2);  // past 0.5 s of scaled time
            EXPECT_TRUE(point->PositionSet);
            EXPECT_FALSE(point->IsPinning());
        }
        // Put back to normal, so that the next case's Load does not start its scene at this one's
        // speed.
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(DialogueRun, StopActionOnlyEventsKeepsTheActionFlagAndAFullStopClearsIt) {
    auto* point = Find("Point")->GetComponent<ActionTrigger>();
    Animator* animator = Find("Warden")->GetComponent<Animator>();
    // Started directly, without a dialogue. It raises the "Action" flag that the two kinds of stop
    // treat differently.
    point->SetAction();
    ASSERT_TRUE(animator->GetBool("Action"));
    point->StopAction(true);
    EXPECT_TRUE(animator->GetBool("Action"));
    point->StopAction(false);
    EXPECT_FALSE(animator->GetBool("Action"));
}

TEST_F(DialogueRun, AnActionWithoutACharacterIsAnErrorAndStartsNothing) {
    Load(R"(, {"name": "Orphan", "components": [{"type": "ActionTrigger", "ActionToPerform": "Point",
        "OnActionStart": [)" + Note("orphan") + "]}]}");
    // The trigger has neither a "Behavior" nor "IsPlayer", so there is no one to act. The start
    // event must not fire in that case, hence the count of 0.
    Find("Orphan")->GetComponent<ActionTrigger>()->SetAction();
    EXPECT_EQ(W().log().CountContaining("ActionTrigger Orphan: no character"), 1u);
    EXPECT_EQ(LineWitness::Count("orphan"), 0);
}

// The look-at volume at the origin facing +x; the warden and a guard turn.
class LookAtVolume : public DialogueRun {
protected:
    // Replaces the base SetUp rather than calling it, so the scene is built once, and clears the
    // notes itself. "Player" is listed twice in the tags to show that each matching entry fires
    // the events. The volume reaches 2 units from the origin, so the visitor at (5, 3, 5) stands
    // outside it and the events come from the tests' own calls.
    void SetUp() override {
        LineWitness::Notes().clear();
        Load(R"(, {"name": "Turn", "rotation": [0, 90, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
            {"type": "LookAtTrigger", "TriggerTags": ["Player", "Player"], "Looker": ["Warden", "Guard"],
             "OnTriggerEnterEvent": [)" + Note("enter") + R"(], "OnTriggerExitEvent": [)" + Note("exit") + R"(]}]},
            {"name": "Guard", "position": [-3, 0, 0]},
            {"name": "Visitor", "position": [5, 3, 5], "components": [{"type": "BoxCollider"}]})");
    }
};

TEST_F(LookAtVolume, EnteringTurnsEveryLookerOnceYawOnlyTowardTheComerPerMatchingTag) {
    struct Case {
        const char* tag;
        int events;
    };
    auto* trigger = Find("Turn")->GetComponent<LookAtTrigger>();
    Collider* visitor = Find("Visitor")->GetComponent<Collider>();
    for (const Case c : {Case{"Untagged", 0}, Case{"Player", 2}}) {
        LineWitness::Notes().clear();
        Find("Visitor")->SetTag(c.tag);
        // Both lookers face +z again before each case, so a turn from an earlier case cannot pass
        // for a new one.
        for (const char* who : {"Warden", "Guard"}) Find(who)->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
        // The handler is called directly, with no physics step, so the count depends on the tag
        // list alone.
        trigger->OnTriggerEnter(*visitor);
        EXPECT_EQ(LineWitness::Count("enter"), c.events) << c.tag;
        for (const char* who : {"Warden", "Guard"}) {
            // Both lookers get the same direction although they stand apart. Measured from the
            // warden's own place at (2, 0, 0) it would be (3, 0, 5), whose dot product with the
            // expected direction is about 0.97 and would fail.
            const Vector3 forward = Find(who)->GetTransform().Forward();
            // Toward (5, 3, 5) as seen from the trigger, level: 45° between +z and +x.
            const Vector3 expected = c.events ? glm::normalize(Vector3(1, 0, 1)) : Vector3(0, 0, 1);
            EXPECT_GT(glm::dot(forward, expected), 0.9999f) << c.tag << " " << who;
        }
        trigger->OnTriggerExit(*visitor);
        EXPECT_EQ(LineWitness::Count("exit"), c.events) << c.tag;
    }
}

TEST_F(LookAtVolume, AMissingTargetOrLookerTurnsNothing) {
    auto* trigger = Find("Turn")->GetComponent<LookAtTrigger>();
    Transform& warden = Find("Warden")->GetTransform();
    const Quaternion before = warden.GetRotation();
    // Each call leaves out one of the two. The first could turn the warden toward nothing, so his
    // rotation must stay exactly as it was; the second has a target but no one to turn.
    trigger->LookAt(nullptr, &warden);
    trigger->LookAt(&Find("Visitor")->GetTransform(), nullptr);
    EXPECT_EQ(warden.GetRotation(), before);
}

}  // namespace

// Makes the type known by name, so that the scene's "LineWitness" component entry can be created.
TAVREL_REGISTER_COMPONENT(LineWitness)
