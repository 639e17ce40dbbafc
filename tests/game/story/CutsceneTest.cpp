// Cutscenes: the manager's list and its clamp, both skips and their exact
// times, the skip button per cutscene, and cutscene mode in and out (the
// player's controller asset, grounder and look-at IK, the controls).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "StoryTestSupport.h"
#include "game/core/GameManager.h"
#include "game/player/ControllerInputManager.h"
#include "game/story/TimelineController.h"
#include "game/story/TimelineHandler.h"
#include "game/story/TimelineManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ik/GrounderIK.h"
#include "platform/ik/LookAtIK.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

using namespace platform;
using game::TimelineController;
using game::TimelineManager;
using storytest::ProbeCall;
using storytest::StoryProbe;

namespace {

// A timeline of `seconds` holding "Stage/Events" (the TimelineEvents object)
// active for its whole span.
std::shared_ptr<TimelineAsset> Cut(double seconds, const std::string& name = "Cut") {
    std::vector<LoadProblem> problems;
    // The same number is written as the timeline's duration and as the clip's, so the Events
    // object is active until the very end. std::to_string writes 4 as "4.000000", which is valid
    // JSON.
    auto asset = TimelineAsset::FromText(
        R"({"duration": )" + std::to_string(seconds) + R"(, "tracks": [
            {"type": "activation", "target": "Stage/Events", "clips": [{"start": 0, "duration": )" +
            std::to_string(seconds) + "}]}]}",
        "assets/timelines/" + name + ".timeline.json", problems);
    // Any problem in the text fails the test here, rather than showing up later as a cutscene that
    // misbehaves.
    EXPECT_TRUE(problems.empty());
    asset->SetName(name);
    return asset;
}

std::string CutsceneScene(bool skipAble, bool withGrounder = true) {
    // The trailing comma belongs to the snippet, so leaving the grounder out still gives a valid
    // component list.
    const std::string grounder = withGrounder ? R"({"type": "GrounderIK"},)" : "";
    // There are two directors: the manager plays on "Cutscenes", while the tests hand "Side" to
    // the controller, and both share the button "HUD/Skip". Events starts inactive, so that the
    // timeline's activation track is what switches it on. LookAtIK sits on the child Head, not on
    // the player itself.
    return storytest::Scene(storytest::ProbeObject() + R"(,
    {"name": "Player", "tag": "Player", "components": [{"type": "Animator", "controller": "Player"},
        {"type": "ControllerInputManager"}, )" + grounder + R"( {"type": "TimelineHandler"}],
     "children": [{"name": "Head", "components": [{"type": "LookAtIK"}]}]},
    {"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]},
    {"name": "HUD", "components": [{"type": "UiRect"}, {"type": "Canvas"},
        {"type": "UIManager", "ControlsGroup": "HUD/Controls", "Info_Panel": "HUD/Info"}], "children": [
      {"name": "Controls", "components": [{"type": "UiRect"}, {"type": "UiGroup"}]},
      {"name": "Info", "components": [{"type": "UiRect"}]},
      {"name": "Skip", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Cutscenes", "components": [{"type": "TimelineDirector"},
        {"type": "TimelineManager", "SkipButton": "HUD/Skip", "playableDirector": "Cutscenes"},
        {"type": "TimelineController", "SkipButton": "HUD/Skip"}]},
    {"name": "Side", "components": [{"type": "TimelineDirector"}]},
    {"name": "Stage", "children": [
      {"name": "Events", "active": false, "components": [{"type": "TimelineEvents", "SkipAble": )" +
                                                (skipAble ? "true" : "false") + R"(,
          "OnTimelineStart": [)" + ProbeCall("start") + R"(], "OnTimelineEnd": [)" + ProbeCall("end") +
                                                "]}]}]}");
}

// The world is built by Load() and not by SetUp(), because some tests need several worlds in turn
// or a scene with other options. Nothing but the call list may be used before Load().
class Cutscenes : public ::testing::Test {
protected:
    void SetUp() override { StoryProbe::Calls().clear(); }
    // A fresh world each time (the previous one, if any, goes first).
    testsupport::TestWorld& W() { return *world_; }
    void Load(bool skipAble, bool withGrounder = true) {
        // The pointer refers to a component of the old world, so it is dropped before that world
        // is destroyed.
        manager = nullptr;
        // make_unique would build the new world before the assignment destroyed the old one; the
        // explicit reset keeps two worlds from existing at once.
        world_.reset();
        world_ = std::make_unique<testsupport::TestWorld>(50.0);
        W().Load(CutsceneScene(skipAble, withGrounder));
        W().Frame();  // the root's initialiser list
        manager = TimelineManager::Instance().Get();
        ASSERT_NE(manager, nullptr);
    }
    // By path from an active root; the rest of the path may be inactive.
    SceneObject& Object(const std::string& path) {
        // "HUD/Skip" splits into the root "HUD" and the rest "Skip". Without a slash, find gives
        // npos and substr returns the whole path as the root's name.
        const auto slash = path.find('/');
        SceneObject* root = W().engine().FindSceneObject(path.substr(0, slash));
        // The helper returns a reference and so cannot use ASSERT macros, which need a void
        // function; the exception fails the test instead.
        if (!root) throw std::runtime_error("no root for " + path);
        if (slash == std::string::npos) return *root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        if (!t) throw std::runtime_error("no object " + path);
        return t->GetSceneObject();
    }
    // The default is the manager's director; pass "Side" for the one the controller plays on.
    TimelineDirector& Director(const char* path = "Cutscenes") { return *Object(path).GetComponent<TimelineDirector>(); }
    Button& Skip() { return *Object("HUD/Skip").GetComponent<Button>(); }
    Animator& PlayerAnimator() { return *Object("Player").GetComponent<Animator>(); }
    bool CanControl() { return Object("Player").GetComponent<game::ControllerInputManager>()->CanControl; }

    std::unique_ptr<testsupport::TestWorld> world_;
    TimelineManager* manager = nullptr;
};

}  // namespace

TEST_F(Cutscenes, AnIndexPastTheListPlaysTheLastTimelineAndANegativeOneOrAnEmptyListNothing) {
    Load(true);
    const auto first = Cut(4, "First"), second = Cut(5, "Second"), third = Cut(6, "Third");
    struct Case {
        int index;
        std::shared_ptr<TimelineAsset> plays;  // nullptr: nothing plays
    };
    // With three timelines, 3 and 7 are brought down to index 2. A negative index is not raised to
    // 0: it plays nothing.
    const Case cases[] = {{0, first}, {1, second}, {2, third}, {3, third}, {7, third}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case starts with a stopped and empty director; otherwise -1 would still find the
        // third timeline left by index 7.
        Director().Stop();
        Director().timeline = nullptr;
        manager->Custscens = {first, second, third};
        manager->PlayFromTimelines(c.index);
        EXPECT_EQ(Director().timeline, c.plays);
        EXPECT_EQ(Director().IsPlaying(), c.plays != nullptr);
    }
    Director().Stop();
    // With an empty list there is no last timeline to fall back on, so index 0 must do nothing as
    // well.
    manager->Custscens.clear();
    EXPECT_NO_THROW(manager->PlayFromTimelines(0));
    EXPECT_FALSE(Director().IsPlaying());
    manager->Custscens = {first};
    manager->PlayFromTimelines(game::Cutscene::Level1);
    EXPECT_EQ(Director().timeline, first) << "the enum indexes the list";
}

TEST_F(Cutscenes, SkipJumpsCloseToTheEndByTheWidenedLeadAndTheEndStillFires) {
    struct Case {
        const char* who;
        double expected;
    };
    // 12 - 0.1f and 12 - 0.2f: the single-precision leads widened to double.
    const Case cases[] = {{"manager", 11.899999998509884}, {"controller", 11.799999997019768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // SetUp runs once per test, not once per case, so the labels of the first case have to be
        // cleared here.
        StoryProbe::Calls().clear();
        Load(true);
        // Both cases run the same checks; they differ in who starts the cutscene, and so in the
        // director to watch and in the lead that the skip leaves.
        const bool byManager = std::string(c.who) == "manager";
        if (byManager) {
            manager->Custscens = {Cut(12)};
            manager->PlayFromTimelines(0);
        } else {
            auto* controller = Object("Cutscenes").GetComponent<TimelineController>();
            controller->OverideThisTimeline = Cut(12);
            // The controller plays on the director it is handed, so the manager's own one stays
            // out of this case.
            controller->PlayThisTimeline(&Director("Side"));
        }
        TimelineDirector& playing = byManager ? Director() : Director("Side");
        W().Seconds(3.0);
        // Three seconds into twelve, the start event has fired and the end event has not, so an
        // "end" seen later comes from the time after the skip.
        ASSERT_EQ(StoryProbe::Calls(), std::vector<std::string>{"start"});
        EXPECT_EQ(Skip().onClick.RuntimeCount(), 1u) << "one skip listener, the latest play's";
        // The skip goes through the button's event, which checks the wiring as well as the jump.
        Skip().onClick.Invoke();
        EXPECT_DOUBLE_EQ(playing.GetTime(), c.expected);
        // EXPECT_DOUBLE_EQ tolerates a few units in the last place; this line does not. A lead of
        // 0.1 in double precision would give 11.9 and fail.
        EXPECT_EQ(playing.GetTime(), c.expected) << "exactly";
        EXPECT_TRUE(Object("Stage/Events").ActiveSelf()) << "a skip never ends the cutscene itself";
        // This is longer than either lead, 0.1 or 0.2 s, so the rest of the timeline plays out in
        // both cases.
        W().Seconds(0.25);
        EXPECT_EQ(playing.State(), DirectorState::Stopped);
        EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"start", "end"}));
        EXPECT_FALSE(Object("HUD/Skip").ActiveSelf()) << "hidden at every cutscene end";
    }
}

TEST_F(Cutscenes, TheSkipButtonShowsOnlyForSkippableCutscenesThoughItIsAlwaysWired) {
    for (bool skipAble : {false, true}) {
        SCOPED_TRACE(skipAble);
        // The flag is part of the scene text, so each value needs a world of its own.
        Load(skipAble);
        EXPECT_FALSE(Object("HUD/Skip").ActiveSelf()) << "hidden at initialisation";
        manager->Custscens = {Cut(2)};
        manager->PlayFromTimelines(0);
        // The play call itself wires the listener, so it is counted before any frame has run and
        // for both values of the flag. Visibility is checked only after some frames of play.
        EXPECT_EQ(Skip().onClick.RuntimeCount(), 1u);
        W().Frames(10);
        EXPECT_EQ(Object("HUD/Skip").ActiveSelf(), skipAble);
        // Together with the ten frames before, this passes the end of the two-second timeline.
        W().Seconds(2.1);
        EXPECT_FALSE(Object("HUD/Skip").ActiveSelf());
    }
}

TEST_F(Cutscenes, CutsceneModeDetachesTheControllerAndIkAndLeavingRestoresTheOriginalAsset) {
    Load(true);
    // This copy keeps the asset alive and its address known while the animator holds another one.
    const std::shared_ptr<AnimatorController> original = PlayerAnimator().runtimeAnimatorController;
    ASSERT_NE(original, nullptr);
    // Someone swaps the controller after the handler was created: leaving the
    // cutscene still brings back the one the player had at creation.
    std::string error;
    PlayerAnimator().runtimeAnimatorController = Assets::Load<AnimatorController>("TestLocomotion", error);
    ASSERT_NE(PlayerAnimator().runtimeAnimatorController, nullptr) << error;

    // Control is off before the cutscene begins, yet the test expects it on afterwards: leaving
    // gives control back outright and does not restore the earlier state.
    game::GameManager::Instance()->SetControlls(false);  // control was already off
    manager->Custscens = {Cut(3)};
    manager->PlayFromTimelines(0);
    W().Frame();
    // Cut() has only an activation track, so no animation clip brings in a controller of its own
    // while the cutscene runs.
    EXPECT_EQ(PlayerAnimator().runtimeAnimatorController, nullptr) << "the timeline alone animates the player";
    EXPECT_FALSE(Object("Player").GetComponent<GrounderIK>()->IsEnabled());
    EXPECT_FALSE(Object("Player/Head").GetComponent<LookAtIK>()->IsEnabled());
    EXPECT_FALSE(CanControl());

    W().Seconds(3.1);
    // The shared pointers are compared, so an equal copy would not pass, and neither would
    // TestLocomotion, which was in place when the cutscene began.
    EXPECT_EQ(PlayerAnimator().runtimeAnimatorController, original) << "the very asset of creation";
    EXPECT_TRUE(Object("Player").GetComponent<GrounderIK>()->IsEnabled());
    EXPECT_TRUE(Object("Player/Head").GetComponent<LookAtIK>()->IsEnabled());
    EXPECT_TRUE(CanControl()) << "control is back after the cutscene";
}

TEST_F(Cutscenes, APlayerWithoutAGrounderStillEntersAndLeavesCutsceneMode) {
    // The first argument makes the cutscene unskippable, the second leaves GrounderIK off the
    // player.
    Load(false, false);
    manager->Custscens = {Cut(1)};
    manager->PlayFromTimelines(0);
    W().Frame();
    EXPECT_FALSE(CanControl());
    W().Seconds(1.1);
    EXPECT_TRUE(CanControl());
    EXPECT_EQ(StoryProbe::Calls(), (std::vector<std::string>{"start", "end"}));
    // A missing grounder is an accepted setup: it is passed over without an error in the log.
    EXPECT_EQ(W().log().ErrorCount(), 0u);
}

TEST_F(Cutscenes, AnOverrideTimelineWithoutASkipButtonPlaysAndLogsTheMissingButton) {
    Load(true);
    auto* controller = Object("Cutscenes").GetComponent<TimelineController>();
    // Only the controller loses its reference; the manager keeps its own to the same HUD button.
    controller->SkipButton = nullptr;
    controller->OverideThisTimeline = Cut(2);
    manager->Custscens = {Cut(4)};
    manager->PlayFromTimelines(0);  // wires the manager's skip
    // The manager's cutscene is still playing on its own director, so two timelines run side by
    // side from here.
    controller->PlayThisTimeline(&Director("Side"));
    EXPECT_TRUE(Director("Side").IsPlaying());
    // The text is matched as the code logs it, spelling included.
    EXPECT_TRUE(W().log().Has("NoSkipButtton"));
    // Without a button of its own the controller neither adds a listener nor clears the existing
    // one, so the count stays at the 1 set by the manager's play.
    EXPECT_EQ(Skip().onClick.RuntimeCount(), 1u) << "the manager's listener stays";
}
