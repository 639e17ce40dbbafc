// The gameplay scene's flow: the loading screen, the additive level load, and
// a play-through of the real "Main" scene over both levels.
#include <gtest/gtest.h>

#include "FlowScenes.h"
#include "ads/engagement/ZebLoading.h"
#include "game/core/ActivityManager.h"
#include "game/core/DataManager.h"
#include "game/core/Fading.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "platform/audio/AudioLog.h"
#include "platform/input/InputTimeline.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;
using game::GameData;

namespace {

const char* kLoadingScreen = R"({"name": "LoadingScreen", "components": [{"type": "ZebLoading",
    "IsPersistent": %PERSIST%, "Loading": "LoadingScreen/Screen", "LoadingTxt": "LoadingScreen/Screen/Text"}],
    "children": [{"name": "Screen", "active": false, "components": [{"type": "UiGroup"}],
        "children": [{"name": "Text", "active": false, "components": [{"type": "Text"}]}]}]})";

std::string LoadingScreen(bool persistent) {
    std::string s = kLoadingScreen;
    s.replace(s.find("%PERSIST%"), 9, persistent ? "true" : "false");
    return s;
}

void SaveActivity(int activity) {
    GameData d;
    d.Activity = activity;
    ASSERT_TRUE(game::SaveLoadData::SaveData(d));
}

bool ObjectActive(const std::string& path) { return Engine::Current().FindSceneObject(path) != nullptr; }

}  // namespace

TEST(LoadingScreen, TheFirstScreenStaysAndALaterOneRemovesItsOwnObject) {
    testsupport::TestWorld world;
    world.Load(flowtest::Scene(LoadingScreen(true)));
    ads::ZebLoading* first = ads::ZebLoading::Instance().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSceneObject().GetScene(), &world.engine().KeptScene());
    world.Load(flowtest::Scene(LoadingScreen(true)), "Other");
    world.Frame();
    EXPECT_EQ(FindAll<ads::ZebLoading>().size(), 1u);
    EXPECT_EQ(ads::ZebLoading::Instance().Get(), first);
}

TEST(LoadingScreen, ThePlainLoadShowsTheScreenUntilTheSceneIsLoaded) {
    testsupport::TestWorld world;
    world.Load(flowtest::Scene(LoadingScreen(true)));
    SceneLoading::SetSimulatedLoadSeconds(0.5);
    Time::SetTimeScale(0.0f);
    ads::ZebLoading::Instance()->DefaultLoadScene("CellBlock");
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_TRUE(ObjectActive("LoadingScreen/Screen"));
    EXPECT_TRUE(ObjectActive("LoadingScreen/Screen/Text"));
    world.Seconds(0.2);
    EXPECT_TRUE(ObjectActive("LoadingScreen/Screen"));
    world.Seconds(1.0);
    SceneLoading::SetSimulatedLoadSeconds(0.0);
    EXPECT_NE(SceneLoading::FindByName("CellBlock"), nullptr);
    EXPECT_FALSE(ObjectActive("LoadingScreen/Screen"));

    // A scene outside the build list never leaves the screen up.
    ads::ZebLoading::Instance()->DefaultLoadScene("NoSuchScene");
    EXPECT_FALSE(ObjectActive("LoadingScreen/Screen"));
}

TEST(SceneHandler, CoversTheScreenThenLoadsTheSavedLevelBesideAndMakesItActive) {
    testsupport::TestWorld world;
    SaveActivity(1);
    world.Load(flowtest::Scene(flowtest::HudObjects() + R"(, {"name": "Levels", "components": [{"type": "SceneHandler",
        "Levels": [{"SceneName": "CellBlock"}, {"SceneName": "Yard", "LevelIndex": 1}]}]})"));
    Time::SetTimeScale(0.0f);
    world.Frame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_TRUE(world.log().Has("1"));
    EXPECT_EQ(game::Fading::Instance()->Fader->GetAlpha(), 1.0f);
    world.Seconds(0.9);
    EXPECT_EQ(SceneLoading::FindByName("Yard"), nullptr) << "the level waits one second";
    world.Seconds(0.3);
    Scene* level = SceneLoading::FindByName("Yard");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SceneLoading::ActiveScene(), level);
    EXPECT_NE(SceneLoading::FindByName("Test"), nullptr) << "the gameplay scene stays";
    EXPECT_EQ(SceneLoading::FindByName("CellBlock"), nullptr);
    EXPECT_TRUE(world.log().Has("Activity1"));
}

TEST(SceneHandler, ASavedIndexWithoutALevelLoadsNothing) {
    testsupport::TestWorld world;
    SaveActivity(2);
    world.Load(flowtest::Scene(flowtest::HudObjects() +
                               R"(, {"name": "Levels", "components": [{"type": "SceneHandler",
        "Levels": [{"SceneName": "CellBlock"}, {"SceneName": "Yard"}]}]})"));
    world.Seconds(3.0);
    EXPECT_EQ(SceneLoading::LoadedCount(), 1);
    EXPECT_TRUE(world.log().HasContaining("No level for activity 2"));
}

// The first playable loop: "Main" with a fresh data folder plays level 0,
// the next button advances and saves, "Main" reloads and level 1 starts (the
// root's skip ends it) and its next button leads on to level 2.
TEST(GameFlow, MainPlaysLevelZeroAdvancesOnNextAndPlaysTheNextLevels) {
    testsupport::TestWorld world;
    AudioLog::Clear();
    std::vector<LoadProblem> problems;
    Scene* main = SceneLoading::LoadNow("Main", LoadMode::Replace, &problems);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(world.log().Has("Default"));

    // Level 0: loaded after 1 s, starts after 1 s more with its 6 s cutscene,
    // then a 2 s shot, the cellmate's dialogue and the lessons down the
    // corridor, played with its winning timeline from the frame after it has
    // loaded; completes a second after the block door is reached.
    for (int i = 0; i < 120 && !SceneLoading::FindByName("CellBlock"); ++i) world.Frame();
    ASSERT_NE(SceneLoading::FindByName("CellBlock"), nullptr);
    std::string error;
    std::string path = TAVREL_SOURCE_DIR;
    path += "/assets/input/CellBlockWin.json";
    auto win = InputTimeline::LoadFile(path, error);
    ASSERT_NE(win, nullptr) << error;
    win->Install(world.engine());
    world.Frame();
    EXPECT_TRUE(world.log().Has("Activity0"));
    EXPECT_TRUE(ObjectActive("HUD/InfoPanel"));
    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    EXPECT_NEAR(player.GetTransform().GetPosition().x, -4.5f, 1e-3f) << "placed at the level's start marker";
    EXPECT_NEAR(player.GetTransform().GetPosition().z, 4.5f, 1e-3f);
    world.Seconds(21.0);
    EXPECT_FALSE(ObjectActive("HUD/CompletePanel")) << "the lessons are not over";
    world.Seconds(7.0);
    EXPECT_TRUE(ObjectActive("HUD/CompletePanel"));
    EXPECT_TRUE(ObjectActive("HUD/CompletePanel/NextButton"));
    EXPECT_EQ(game::UIManager::Instance()->MissionRewardTxt->GetText(), "X250");
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_TRUE(AudioLog::HasPlayed("win"));
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, 1) << "completion unlocked the next activity";
    ASSERT_NE(player.GetComponent<PhysicsBody>(), nullptr);
    EXPECT_FALSE(player.GetComponent<PhysicsBody>()->kinematic) << "the activity hands the player to physics";

    // Frozen behind the panel until the timeline presses next (at 29.5 s).
    world.Seconds(1.6);
    EXPECT_EQ(win->FailedClicks(), 0);
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, 1);
    EXPECT_EQ(game::SaveLoadData::LoadData()->m_PlayerData->PlayerCoins, 250) << "the reward banked";
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);

    // "Main" reloads (the data manager stays) and level 1 starts; the game
    // root's skip ends it (the yard is played in its own test).
    world.log().Clear();
    world.Seconds(1.0);
    EXPECT_EQ(SceneLoading::FindByName("CellBlock"), nullptr);
    EXPECT_FALSE(world.log().Has("Default"));
    world.Seconds(1.0);
    ASSERT_NE(SceneLoading::FindByName("Yard"), nullptr);
    EXPECT_TRUE(world.log().Has("Activity1"));
    world.Seconds(1.0);
    EXPECT_FALSE(ObjectActive("HUD/CompletePanel"));
    game::GameManager::Instance()->SkipLevel();
    EXPECT_TRUE(ObjectActive("HUD/CompletePanel"));
    // The security level (activity 2) comes after it, so next is offered again.
    EXPECT_TRUE(ObjectActive("HUD/CompletePanel/NextButton"));
    EXPECT_EQ(game::UIManager::Instance()->MissionRewardTxt->GetText(), "X400");
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, 2);
    EXPECT_EQ(FindAll<game::DataManager>().size(), 1u);
    EXPECT_EQ(world.log().ErrorCount(), 0u);

    EXPECT_EQ(UiPress::ByPath("HUD/CompletePanel/NextButton"), "");
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, 2);
    world.Seconds(2.5);
    EXPECT_NE(SceneLoading::FindByName("SecurityWing"), nullptr);
    EXPECT_TRUE(world.log().Has("Activity2"));
}
