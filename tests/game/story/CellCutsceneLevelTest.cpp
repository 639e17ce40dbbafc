// The cell level headless, from "Main": the activity starts the cell
// cutscene, which takes the controls, walks the player to the door on its
// animation track, opens the door on its cue, cuts between two shots and,
// watched or skipped on either skip button, ends in cutscene mode's exit,
// the cellmate's dialogue and the hand-over to the corridor's lessons.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ads/core/TimelineAdsController.h"
#include "game/core/GameManager.h"
#include "game/player/ControllerInputManager.h"
#include "game/story/TimelineHandler.h"
#include "platform/animation/Animator.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/prefs/Prefs.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

using testsupport::ObjectAt;

namespace {

VirtualCamera* Shot(const std::string& name) {
    return ObjectAt("Cutscene/Cameras/" + name).GetComponent<VirtualCamera>();
}

struct Case {
    const char* name;
    const char* skipButton;  // nullptr: watched to the end
};

class CellCutsceneLevel : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CellCutsceneLevel, PlaysFromTheActivityAndHandsOverToTheLessons) {
    const Case c = GetParam();
    testsupport::TestWorld world(50.0);
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    world.Seconds(1.5);
    ASSERT_NE(SceneLoading::FindByName("CellBlock"), nullptr);

    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    auto& input = *player.GetComponent<game::ControllerInputManager>();
    auto& handler = *player.GetComponent<game::TimelineHandler>();
    Animator& animator = *player.GetComponent<Animator>();
    TimelineDirector& director = *ObjectAt("Cutscene").GetComponent<TimelineDirector>();
    CameraService& cameras = CameraService::Of(world.engine());
    EXPECT_NEAR(player.GetTransform().GetPosition().x, -4.5f, 1e-3f) << "placed at the cell's start marker";
    EXPECT_NEAR(player.GetTransform().GetPosition().z, 4.5f, 1e-3f);
    EXPECT_FALSE(director.IsPlaying()) << "the cutscene waits for the activity's start";

    for (int i = 0; i < 100 && !director.IsPlaying(); ++i) world.Frame();
    ASSERT_TRUE(director.IsPlaying()) << "the activity's start event plays the cutscene";
    EXPECT_TRUE(director.BindingProblems().empty());
    world.Frame();

    // Cutscene mode: controls away, the timeline's clip on the animator, the
    // overlay with the hint (the first cutscene on this installation).
    EXPECT_FALSE(input.CanControl);
    EXPECT_TRUE(ObjectAt("Cutscene/Events").ActiveSelf());
    EXPECT_TRUE(ObjectAt("CutsceneCanvas/Skip").ActiveSelf()) << "a skippable cutscene";
    EXPECT_TRUE(ObjectAt("CutsceneCanvas/Overlay").ActiveSelf());
    EXPECT_TRUE(ObjectAt("CutsceneCanvas/Overlay/Hint").ActiveSelf());
    EXPECT_EQ(Prefs::GetInt("T_Toturial"), 1);
    ASSERT_NE(animator.runtimeAnimatorController, nullptr);
    EXPECT_EQ(animator.runtimeAnimatorController->GetName(), "CutscenePlayer") << "the clip's controller runs";
    EXPECT_TRUE(animator.CurrentStateInfo(0).IsName("Walk") || animator.NextStateInfo(0).IsName("Walk"));
    EXPECT_EQ(cameras.OverrideCamera(), Shot("Cell Shot"));
    EXPECT_TRUE(ObjectAt("Cutscene/CellDoor").ActiveSelf());

    world.Seconds(1.0);
    EXPECT_EQ(ObjectAt("CutsceneCanvas/Overlay/Time").GetComponent<Text>()->GetText(), "00:01 / 00:06");
    const float walkedX = player.GetTransform().GetPosition().x;
    EXPECT_GT(walkedX, -4.3f) << "walking toward the door";
    EXPECT_LT(walkedX, -3.9f);

    if (c.skipButton) {
        ObjectAt(c.skipButton).GetComponent<Button>()->onClick.Invoke();
        EXPECT_DOUBLE_EQ(director.GetTime(), 6.0 - static_cast<double>(0.1f));
        EXPECT_FALSE(ObjectAt("Cutscene/CellDoor").ActiveSelf()) << "the cue the skip jumped over fired";
        EXPECT_EQ(cameras.OverrideCamera(), Shot("Corridor Shot"));
        EXPECT_FALSE(input.CanControl) << "the last tenth still plays in cutscene mode";
        world.Seconds(0.2);
    } else {
        world.Seconds(2.1);  // 3.1 s in
        EXPECT_FALSE(ObjectAt("Cutscene/CellDoor").ActiveSelf()) << "the door opened on its cue";
        EXPECT_EQ(cameras.OverrideCamera(), Shot("Corridor Shot"));
        EXPECT_FALSE(input.CanControl);
        world.Seconds(3.0);
    }

    // The end: cutscene mode left, everything handed back (the controls go
    // straight on to the shot that follows).
    EXPECT_EQ(director.State(), DirectorState::Stopped);
    EXPECT_FALSE(ObjectAt("Cutscene/Events").ActiveSelf());
    EXPECT_TRUE(ObjectAt("Talk/Cameras/Wide").ActiveSelf()) << "the shot on the cellmate is live";
    EXPECT_EQ(animator.runtimeAnimatorController, handler.SavedController());
    EXPECT_EQ(cameras.OverrideCamera(), nullptr);
    EXPECT_FALSE(ObjectAt("CutsceneCanvas/Skip").ActiveSelf());
    EXPECT_FALSE(ObjectAt("CutsceneCanvas/Overlay").ActiveSelf());
    EXPECT_FALSE(ObjectAt("CutsceneCanvas/Overlay/Hint").ActiveSelf());
    EXPECT_NEAR(player.GetTransform().GetPosition().x, -2.6f, 0.05f) << "at the door, where the walk ended";
    EXPECT_TRUE(world.log().Has("Cutscene ended!"));

    // Then a 2 s shot on the cellmate and his dialogue with the player, one
    // tap per line; after the last one the corridor's lessons begin.
    EXPECT_FALSE(ObjectAt("HUD/CompletePanel").ActiveSelf());
    world.Seconds(2.2);
    ASSERT_TRUE(ObjectAt("DialogueCanvas/Box/Continue").ActiveSelf()) << "the cellmate's first line";
    EXPECT_FALSE(input.CanControl) << "controls are away through the shot and the dialogue";
    for (int line = 0; line < 4; ++line) {
        EXPECT_FALSE(ObjectAt("HUD/CompletePanel").ActiveSelf());
        EXPECT_EQ(UiPress::ByPath("DialogueCanvas/Box/Continue"), "") << "line " << line;
        world.Frame();
    }
    EXPECT_TRUE(input.CanControl);
    EXPECT_TRUE(ObjectAt("HUD/Tutorials/First").ActiveSelf()) << "the movement tutorial";
    EXPECT_TRUE(ObjectAt("Lessons/Run").ActiveSelf()) << "the first lesson armed";
    world.Seconds(2.1);
    EXPECT_FALSE(ObjectAt("HUD/CompletePanel").ActiveSelf()) << "the mission goes on down the corridor";
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_FALSE(world.log().HasContaining("Animator on 'Player'")) << "the clip's state exists";
}

INSTANTIATE_TEST_SUITE_P(WatchedOrSkipped, CellCutsceneLevel,
                         ::testing::Values(Case{"Watched", nullptr}, Case{"SkippedOnTheHud", "CutsceneCanvas/Skip"},
                                           Case{"SkippedOnTheOverlay", "CutsceneCanvas/Overlay/SkipBig"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
