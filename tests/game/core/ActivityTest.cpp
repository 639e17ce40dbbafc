// Activities: the activation pass, the start delay, completion and failure,
// unlocking, tutorials, hints and the task counter.
#include <gtest/gtest.h>

#include "FlowScenes.h"
#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/core/TaskCount.h"
#include "game/core/UIManager.h"
#include "game/player/ControllerInputManager.h"
#include "platform/audio/AudioLog.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenAnimation.h"
#include "support/TestWorld.h"

using namespace platform;
using flowtest::FlowProbe;
using flowtest::ProbeCall;
using game::Activity;
using game::ActivityManager;
using game::DataManager;
using game::GameData;
using game::UIManager;

namespace {

// The three events are wired to the probe under the activity's own name, so ActivityObject("A1")
// reports "A1.init", "A1.complete" and "A1.failed", and tests can tell which activity fired. The
// fields text is pasted straight after the OnFailed array, so when it isn't empty it must start
// with a comma, as in R"(, "Cash": 250)".
std::string ActivityObject(const std::string& name, const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Activity", "OnInit": [)" + ProbeCall(name + ".init") +
           R"(], "OnComplete": [)" + ProbeCall(name + ".complete") + R"(], "OnFailed": [)" +
           ProbeCall(name + ".failed") + "]" + fields + "}]}";
}

// A level: activities A0, A1, A2 with indices 0, 1, 2 unless `entries` says otherwise.
std::string Level(const std::string& activities, const std::string& entries) {
    // Entries name their activities by object name, and the index lives in the entry, not in the
    // activity. That lets a test give any index to any object, or the same index twice.
    return activities + R"(, {"name": "Activities", "components": [{"type": "ActivityManager", "Activity": [)" +
           entries + "]}]}";
}

// Tests call Save first, then load a scene, then run a frame: the manager picks activities by the
// saved index on the first frame after the load. Before that frame no activity is active.
class Activities : public ::testing::Test {
protected:
    // The probe calls and the audio log are static and outlive a test. Without clearing them,
    // counts and played sounds from an earlier test would satisfy or break later checks.
    void SetUp() override {
        FlowProbe::Calls().clear();
        AudioLog::Clear();
    }
    // Fields not set here keep the defaults of a fresh GameData. The assertion returns only from
    // this helper, so a failed save marks the test as failed but doesn't stop its body.
    void Save(int activity, int unlock = 0) {
        GameData d;
        d.Activity = activity;
        d.UnlockActivity = unlock;
        ASSERT_TRUE(game::SaveLoadData::SaveData(d));
    }
    void LoadThree(const std::string& a0 = "", const std::string& a1 = "", const std::string& a2 = "") {
        world.Load(flowtest::Scene(flowtest::HudObjects() + "," +
                                   Level(ActivityObject("A0", a0) + "," + ActivityObject("A1", a1) + "," +
                                             ActivityObject("A2", a2),
                                         R"({"Index": 0, "Activity": "A0"}, {"Index": 1, "Activity": "A1"},
                                            {"Index": 2, "Activity": "A2"})")));
    }
    // Throws on an unknown name, so a misspelled one ends the test with a message instead of
    // handing back a null to dereference. Only objects listed in the manager's entries can be
    // found.
    Activity& Get(const std::string& name) {
        // Activities may be inactive; search from the manager's list.
        for (const auto& e : ActivityManager::Instance()->Activity)
            if (e.Activity->GetSceneObject().GetName() == name) return *e.Activity;
        throw std::runtime_error("no activity " + name);
    }
    bool Active(const std::string& name) { return Get(name).GetSceneObject().ActiveSelf(); }
    UIManager& Hud() { return *UIManager::Instance(); }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(Activities, TheSavedIndexActivatesOnlyItsActivityAndIsLogged) {
    Save(2);
    LoadThree();
    EXPECT_FALSE(Active("A0") || Active("A1") || Active("A2")) << "activities switch themselves off when created";
    world.Frame();
    EXPECT_FALSE(Active("A0"));
    EXPECT_FALSE(Active("A1"));
    EXPECT_TRUE(Active("A2"));
    // Compares addresses: the current activity must be the very component on A2, not merely one
    // with equal values.
    EXPECT_EQ(ActivityManager::Instance()->currentActivity.Get(), &Get("A2"));
    EXPECT_TRUE(world.log().Has("Activity2"));
}

// With index 1 saved, the entries carry 1, 0 and 1 in list order. The pass doesn't stop at its
// first match: A0 is activated, then A2, and the last match stays as the current activity.
TEST_F(Activities, DuplicateIndicesActivateBothAndTheLaterBecomesCurrent) {
    Save(1);
    world.Load(flowtest::Scene(flowtest::HudObjects() + "," +
                               Level(ActivityObject("A0") + "," + ActivityObject("A1") + "," + ActivityObject("A2"),
                                     R"({"Index": 1, "Activity": "A0"}, {"Index": 0, "Activity": "A1"},
                                        {"Index": 1, "Activity": "A2"})")));
    world.Frame();
    EXPECT_TRUE(Active("A0"));
    EXPECT_FALSE(Active("A1"));
    EXPECT_TRUE(Active("A2"));
    EXPECT_EQ(ActivityManager::Instance()->currentActivity.Get(), &Get("A2"));
}

TEST_F(Activities, WithoutAMatchingEntryNothingRunsAndSkippingDoesNothing) {
    // 5 matches none of the indices 0 to 2, so there is no current activity for SkipLevel to act
    // on.
    Save(5);
    LoadThree();
    world.Frames(3);
    EXPECT_FALSE(Active("A0") || Active("A1") || Active("A2"));
    EXPECT_FALSE(ActivityManager::Instance()->currentActivity);
    game::GameManager::Instance()->SkipLevel();
    world.Frame();
    EXPECT_FALSE(Hud().MissionCompletePanel->ActiveSelf());
    // Completing an activity sets the time scale to 0, so a scale still at 1 shows that no
    // completion ran.
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
}

TEST_F(Activities, AZeroStartDelayFiresOnInitOnTheFrameAfterActivation) {
    Save(0);
    LoadThree();
    world.Frame();  // the manager runs and activates A0
    ASSERT_TRUE(Active("A0"));
    // Even a delay of zero doesn't fire within the activating frame; the event comes one frame
    // later.
    EXPECT_EQ(FlowProbe::Count("A0.init"), 0);
    world.Frame();
    EXPECT_EQ(FlowProbe::Count("A0.init"), 1);
    world.Frames(5);
    EXPECT_EQ(FlowProbe::Count("A0.init"), 1);
}

TEST_F(Activities, TheStartDelayIsScaledTime) {
    Save(0);
    LoadThree(R"(, "OnInitDelayTimer": 2.0)");
    world.Frame();
    // World seconds are unscaled here: at half speed 3.9 s advance the delay by 1.95, just short
    // of 2.0, and 0.2 s more bring it to 2.05.
    Time::SetTimeScale(0.5f);
    world.Seconds(3.9);
    EXPECT_EQ(FlowProbe::Count("A0.init"), 0);
    world.Seconds(0.2);
    EXPECT_EQ(FlowProbe::Count("A0.init"), 1);
}

TEST_F(Activities, DelayedCompletionWaitsScaledTimeAndNeverFiresWhileFrozen) {
    Save(0);
    LoadThree();
    world.Frame();
    Get("A0").ActivityComplete(1.5f);
    world.Seconds(1.4);
    EXPECT_EQ(FlowProbe::Count("A0.complete"), 0);
    world.Seconds(0.2);
    EXPECT_EQ(FlowProbe::Count("A0.complete"), 1);

    // The first completion froze time, so the scale has to be restored before a second delay can
    // be tested. Freezing again after the call then leaves that delay pending, and the count stays
    // at 1.
    Time::SetTimeScale(1.0f);
    Get("A0").ActivityComplete(1.5f);
    Time::SetTimeScale(0.0f);
    world.Seconds(5.0);
    EXPECT_EQ(FlowProbe::Count("A0.complete"), 1) << "a frozen game never completes";
}

struct CompleteCase {
    int cash;
    bool isLast;
    // Expected label text: the cash amount with an "X" in front, so 250 gives "X250".
    const char* reward;
};

class CompletionPanel : public Activities, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompletionPanel, CompletionPlaysTheWinSoundShowsTheRewardFiresTheEventAndFreezesTime) {
    const CompleteCase c = GetParam();
    Save(0);
    // The flag is written out as a word because streaming a bool into the JSON text would not give
    // true or false.
    LoadThree(R"(, "Cash": )" + std::to_string(c.cash) + R"(, "IsLast": )" + (c.isLast ? "true" : "false"));
    world.Frame();
    // Without an argument the completion is immediate: all the checks below hold without another
    // frame.
    Get("A0").ActivityComplete();
    EXPECT_TRUE(AudioLog::HasPlayed("win"));
    EXPECT_TRUE(Hud().MissionCompletePanel->ActiveSelf());
    EXPECT_EQ(Hud().MissionRewardTxt->GetText(), c.reward);
    // The last activity has nothing to go on to, so its panel hides the next button.
    EXPECT_EQ(Hud().NextBtn->ActiveSelf(), !c.isLast);
    EXPECT_EQ(FlowProbe::Count("A0.complete"), 1);
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_TRUE(Hud().IsFocus());
    EXPECT_FALSE(game::GameManager::Instance()->GetController()->CanControl);
}

INSTANTIATE_TEST_SUITE_P(Rewards, CompletionPanel,
                         ::testing::Values(CompleteCase{250, false, "X250"}, CompleteCase{100, true, "X100"}));

TEST_F(Activities, FailurePlaysTheLoseSoundOpensTheFailedPanelAndFreezesTime) {
    Save(1);
    LoadThree();
    world.Frame();
    // Goes through the manager's current activity, which the saved index 1 makes A1; hence the
    // "A1.failed" count below.
    ActivityManager::Instance()->currentActivity->ActivityFailed();
    EXPECT_TRUE(AudioLog::HasPlayed("lose"));
    EXPECT_FALSE(AudioLog::HasPlayed("win"));
    EXPECT_TRUE(Hud().MissionFailedPanel->ActiveSelf());
    EXPECT_FALSE(Hud().MissionCompletePanel->ActiveSelf());
    EXPECT_EQ(FlowProbe::Count("A1.failed"), 1);
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_FALSE(game::GameManager::Instance()->GetController()->CanControl);
}

TEST_F(Activities, ActivationPlacesThePlayerAtTheStartMarker) {
    Save(0);
    world.Load(flowtest::Scene(
        flowtest::HudObjects() + R"(, {"name": "Start", "position": [4, 0, -2], "rotation": [0, 90, 0]},)" +
        Level(ActivityObject("A0", R"(, "PlayerInitPosition": "Start")"), R"({"Index": 0, "Activity": "A0"})")));
    world.Frame();
    Transform& player = game::GameManager::Instance()->Player->GetTransform();
    EXPECT_NEAR(player.GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(player.GetPosition().z, -2.0f, 1e-4f);
    // Measures the angle between the two rotations rather than comparing components, since
    // different components can describe the same rotation.
    EXPECT_NEAR(Angle(player.GetRotation(), Euler(Vector3(0, 90, 0))), 0.0f, 0.01f);
}

TEST_F(Activities, AnEmptyObjectiveStillOpensTheInfoPanelAndNoObjectiveLeavesItClosed) {
    Save(0);
    // An empty string counts as an objective and opens the panel with blank text; null means there
    // is none.
    LoadThree(R"(, "Objective": "")", R"(, "Objective": null)");
    world.Frame();
    EXPECT_TRUE(Hud().Info_Panel->ActiveSelf());
    world.Seconds(1.2);
    EXPECT_EQ(Hud().Info_txt->GetText(), "");

    Save(1);
    // A fresh scene with a single entry, so the closed panel can't be a leftover of the first
    // half.
    world.Load(flowtest::Scene(flowtest::HudObjects() + "," +
                               Level(ActivityObject("A1", R"(, "Objective": null)"), R"({"Index": 1, "Activity": "A1"})")));
    world.Frame();
    EXPECT_FALSE(Hud().Info_Panel->ActiveSelf());
}

struct UnlockCase {
    int activity;
    int unlock;
    int expectedUnlock;
    bool saved;
};

class Unlock : public Activities, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, TheNextActivityUnlocksOnlyFromTheHighestUnlockedOne) {
    const UnlockCase c = GetParam();
    Save(c.activity, c.unlock);
    LoadThree();
    world.Frame();
    auto data = DataManager::Instance();
    // In the case {1, 3, 3} the unlock value is the same whether or not a save happens. Only this
    // marker tells them apart: the file holds 9 after a save and 0 without one.
    data->Data->SceneIndex = 9;  // unsaved marker: reaches the file only with a save
    ActivityManager::Instance()->NexActivityUnlock();
    EXPECT_EQ(data->Data->UnlockActivity, c.expectedUnlock);
    auto file = game::SaveLoadData::LoadData();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->UnlockActivity, c.saved ? c.expectedUnlock : c.unlock);
    EXPECT_EQ(file->SceneIndex, c.saved ? 9 : 0);
}

// Finishing activity 3 with 3 unlocked opens 4, and 0 with 0 opens 1. Replaying 1 with 3 unlocked
// changes nothing and writes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Unlock,
                         ::testing::Values(UnlockCase{3, 3, 4, true}, UnlockCase{1, 3, 3, false},
                                           UnlockCase{0, 0, 1, true}));

TEST_F(Activities, NexActivityUnlockWithAnArgumentAdvancesInMemoryOnly) {
    Save(1, 4);
    LoadThree();
    world.Frame();
    // The argument isn't used as the new index: 42 still moves the activity from 1 to 2, and the
    // file keeps 1.
    ActivityManager::Instance()->NexActivityUnlock(42);
    EXPECT_EQ(DataManager::Instance()->Data->Activity, 2);
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, 1);
}

struct TutorialCase {
    const char* key;
    // A pointer to member lets one test body drive both tutorials through the same steps.
    void (ActivityManager::*show)();
    const char* panel;
};

class Tutorials : public Activities, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(Tutorials, ShowOnceThenHideOnEveryLaterCallAlsoInLaterRuns) {
    const TutorialCase c = GetParam();
    Save(0);
    LoadThree();
    world.Frame();
    (ActivityManager::Instance().Get()->*c.show)();
    EXPECT_TRUE(Hud().MainPanel->ActiveSelf());
    EXPECT_TRUE(world.engine().FindSceneObject(std::string("Canvas/MainPanel/") + c.panel) != nullptr);
    EXPECT_EQ(Prefs::GetInt(c.key), 1);

    (ActivityManager::Instance().Get()->*c.show)();
    EXPECT_FALSE(Hud().MainPanel->ActiveSelf());

    // A later run (fresh scene, same preferences) hides it again.
    LoadThree();
    world.Frame();
    // The panel is opened by hand so that hiding it can be observed. The call hides it only
    // because the preference set in the first run survived the reload; otherwise it would show the
    // tutorial.
    Hud().MainPanel->SetActive(true);
    (ActivityManager::Instance().Get()->*c.show)();
    EXPECT_FALSE(Hud().MainPanel->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Both, Tutorials,
                         ::testing::Values(TutorialCase{"1stTutorial", &ActivityManager::ShowFirstTutorial, "FirstTutorial"},
                                           TutorialCase{"2ndTutorial", &ActivityManager::ShowSecondTutorial,
                                                        "SecondTutorial"}));

TEST_F(Activities, SetInfoTxtShowsTheLocalizedHintAndRestartsItsFadeIn) {
    Save(0);
    LoadThree();
    world.Frame();
    Text& hint = *Hud().InfoTextAppear;
    TweenAnimation* fadeIn = hint.GetSceneObject().GetComponent<TweenAnimation>();
    // Stops the test here, as the pointer is dereferenced at the end.
    ASSERT_NE(fadeIn, nullptr);
    ActivityManager::Instance()->SetInfoTxt("Find the key card");
    EXPECT_TRUE(hint.GetSceneObject().ActiveSelf());
    // No table has the term: the term itself is shown.
    EXPECT_EQ(hint.GetText(), "Find the key card");
    EXPECT_TRUE(fadeIn->GetTween().IsPlaying());
}

TEST_F(Activities, TaskCountFiresOnlyAtExactlyTheTotal) {
    world.Load(flowtest::Scene(R"({"name": "Probe", "components": [{"type": "FlowProbe"}]},
        {"name": "Tasks", "components": [{"type": "TaskCount", "TotalCount": 3, "OnTaskComplete": [)" +
                               ProbeCall("done") + "]}]}"));
    auto* tasks = world.engine().FindSceneObject("Tasks")->GetComponent<game::TaskCount>();
    tasks->TaskChecker();
    tasks->TaskChecker();
    EXPECT_EQ(FlowProbe::Count("done"), 0);
    tasks->TaskChecker();
    EXPECT_EQ(FlowProbe::Count("done"), 1);
    // The fourth call takes the count past the total of 3. The event needs an exact match, so it
    // doesn't fire again.
    tasks->TaskChecker();
    EXPECT_EQ(FlowProbe::Count("done"), 1);
}
