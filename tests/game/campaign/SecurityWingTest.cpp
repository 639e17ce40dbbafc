// The security wing as the campaign's third level: "Main" with a save at
// activity 2 loads it beside itself, and the level's own input timelines play
// it from the moment it has loaded (as `tavrel run --input-on` does).
//
// Won: the control room's card, note and console (the cameras go dark), the
// corridor passed unseen, the keypad door opened with the code from the note,
// the second card, the armory door; Next saves the following activity.
// Lost: a ceiling camera sees the player, the countdown runs out, the gate
// opens and the squad beats him; the activity fails once and Restart plays
// the level again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ActivityManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/guards/AIController.h"
#include "game/guards/CharacterHealth.h"
#include "game/security/CardGet.h"
#include "game/security/SecurityCamera.h"
#include "game/security/SecurityCode.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/input/InputTimeline.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

constexpr int kActivity = 2;
constexpr int kCash = 350;
constexpr int kCoinsBefore = 120;

class SecurityWingLevel : public ::testing::Test {
protected:
    void SetUp() override {
        game::GameData d;
        d.Activity = kActivity;
        d.UnlockActivity = kActivity;
        d.m_PlayerData->PlayerCoins = kCoinsBefore;
        ASSERT_TRUE(game::SaveLoadData::SaveData(d));
        AudioLog::Clear();
        world.engine().SceneLoaded().Add([this](Scene* scene, LoadMode) {
            if (scene->GetName() == "SecurityWing") {
                ++levelLoads;
                due = true;
            }
        });
        if (auto* view = world.engine().FindService<PlayerView>())
            view->Subscribe([this](SeenKind kind, std::string_view text) {
                if (kind == SeenKind::Info) infos.emplace_back(text);
                if (kind == SeenKind::Outcome) outcomes.emplace_back(text);
            });
    }

    // Loads "Main" and plays the level's timeline `file` each time the level loads.
    void Start(const std::string& file) {
        std::string error;
        timeline = InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/" + file, error);
        ASSERT_TRUE(timeline) << error;
        std::vector<LoadProblem> problems;
        ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    }
    // One frame; a level that has just loaded gets its timeline first.
    void Frame() {
        if (due) {
            due = false;
            timeline->Uninstall();
            timeline->Install(world.engine());
        }
        world.Frame();
    }
    void RunUntil(double seconds, const std::function<bool()>& done) {
        const double end = world.engine().UnscaledTime() + seconds;
        while (world.engine().UnscaledTime() < end && !done()) Frame();
    }

    static SceneObject* Active(const std::string& path) { return Engine::Current().FindSceneObject(path); }
    static SceneObject& Object(const std::string& path) { return testsupport::ObjectAt(path); }
    static Transform& Player() { return game::GameManager::Instance()->Player->GetTransform(); }
    bool Informed(const std::string& text) const {
        for (const auto& i : infos)
            if (i == text) return true;
        return false;
    }
    std::string Log() {
        std::string all;
        for (const auto& line : world.log().Texts()) all += line + "\n";
        return all;
    }

    testsupport::TestWorld world;
    std::unique_ptr<InputTimeline> timeline;
    bool due = false;
    int levelLoads = 0;
    std::vector<std::string> infos, outcomes;
};

}  // namespace

TEST_F(SecurityWingLevel, TheWinTimelineDarkensTheCamerasOpensBothDoorsAndNextSavesTheFollowingActivity) {
    Start("SecurityWingWin.json");
    RunUntil(3.0, [&] { return levelLoads > 0; });
    ASSERT_EQ(levelLoads, 1);
    Scene* level = SceneLoading::FindByName("SecurityWing");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(world.log().CountContaining("built in memory"), 0u) << "the baked navigation matches the level";
    EXPECT_NE(NavigationWorld::Of(world.engine()).MeshOf(*level), nullptr);
    Frame();
    EXPECT_TRUE(world.log().Has("Activity2"));
    EXPECT_LT(glm::distance(Player().GetPosition(), Object("Markers/Start").GetTransform().GetPosition()), 1e-3f)
        << "placed at the level's start";

    auto& corridorCam = *Object("CorridorCam").GetComponent<game::SecurityCamera>();
    auto& doorCam = *Object("DoorCam").GetComponent<game::SecurityCamera>();
    auto& keypad = *Object("KeypadCanvas/Keypad").GetComponent<game::SecurityCode>();
    SceneObject* firstCard = nullptr;
    SceneObject* armoryCard = nullptr;
    bool inCorridor = false, camerasOffBeforeCorridor = false, doorShutBeforeCode = true;
    bool squadSeen = false, cameraSaw = false;
    while (!Active("HUD/CompletePanel") && world.engine().UnscaledTime() < 30.0) {
        Frame();
        const Vector3 p = Player().GetPosition();
        for (game::CardGet* card : FindAll<game::CardGet>(true)) {
            const Vector3 at = card->GetTransform().GetPosition();
            if (!firstCard && glm::distance(at, Vector3(-4.5f, 0, 5)) < 1e-3f) firstCard = &card->GetSceneObject();
            if (!armoryCard && glm::distance(at, Vector3(0, 0, 26)) < 1e-3f) {
                armoryCard = &card->GetSceneObject();
                EXPECT_TRUE(keypad.Correct) << "the armory card is dropped by the right code";
            }
        }
        if (!inCorridor && p.z > 9.5f) {  // at the first camera's view
            inCorridor = true;
            camerasOffBeforeCorridor = !Active("CorridorCamView") && !Active("DoorCamView") &&
                                       !Active("CorridorCam/Beam") && !Active("DoorCam/Beam");
        }
        if (!keypad.Correct) doorShutBeforeCode = doorShutBeforeCode && Active("KeypadDoor/Door");
        squadSeen = squadSeen || Active("Squad/Commando1") || Active("Squad/Commando2");
        cameraSaw = cameraSaw || corridorCam.CamAnim->GetBool("Detect") || doorCam.CamAnim->GetBool("Detect");
    }
    ASSERT_TRUE(Active("HUD/CompletePanel")) << Log();

    // The control room: the card picked up, the note read, the cameras switched off there.
    ASSERT_NE(firstCard, nullptr) << "the activity dropped the first card in the control room";
    EXPECT_FALSE(firstCard->ActiveSelf()) << "picked up";
    std::string rightCode;
    for (const game::CodeOptions& option : keypad.SecurityCodeOptions)
        if (option.IsTrue) rightCode = option.Code;
    ASSERT_FALSE(rightCode.empty());
    EXPECT_TRUE(Informed("A note on the desk: door code " + rightCode)) << "the note gives the keypad's code";
    EXPECT_TRUE(Informed("The ceiling cameras are off"));
    ASSERT_TRUE(inCorridor);
    EXPECT_TRUE(camerasOffBeforeCorridor) << "views and beams were off when the player came under the cameras";
    EXPECT_FALSE(cameraSaw);
    EXPECT_FALSE(squadSeen);
    EXPECT_FALSE(AudioLog::HasPlayed("alarm"));
    EXPECT_TRUE(Active("GuardPost/Gate")) << "the squad's gate stayed shut";

    // The keypad door stayed shut until the code from the note was typed, first time right.
    EXPECT_TRUE(doorShutBeforeCode);
    EXPECT_TRUE(keypad.Correct);
    EXPECT_EQ(keypad.WrongCount, 0);
    EXPECT_FALSE(Active("KeypadDoor/Door"));

    // Through it: the armory card, then the armory door, where the activity completes.
    ASSERT_NE(armoryCard, nullptr);
    EXPECT_FALSE(armoryCard->ActiveSelf()) << "picked up";
    EXPECT_FALSE(Active("ArmoryDoor/Door"));
    EXPECT_GT(Player().GetPosition().z, 28.0f);
    EXPECT_EQ(Object("HUD/CompletePanel/Reward").GetComponent<Text>()->GetText(), "X" + std::to_string(kCash));
    EXPECT_TRUE(Active("HUD/CompletePanel/NextButton")) << "the armory comes next";
    EXPECT_EQ(outcomes, (std::vector<std::string>{"mission complete, 350 coins"}));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, kActivity + 1) << "completion unlocked the armory";

    // The timeline's Next saves the following activity and reloads "Main".
    RunUntil(5.0, [&] { return game::SaveLoadData::LoadData()->Activity != kActivity; });
    auto saved = game::SaveLoadData::LoadData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Activity, kActivity + 1);
    EXPECT_EQ(saved->m_PlayerData->PlayerCoins, kCoinsBefore + kCash);
    EXPECT_EQ(timeline->FailedClicks(), 0);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}

TEST_F(SecurityWingLevel, TheLoseTimelineIsSeenCaughtByTheSquadFailsOnceAndRestartPlaysTheLevelAgain) {
    Start("SecurityWingLose.json");
    RunUntil(3.0, [&] { return levelLoads > 0; });
    ASSERT_EQ(levelLoads, 1);
    Frame();
    auto& corridorCam = *Object("CorridorCam").GetComponent<game::SecurityCamera>();
    auto* health = Player().GetSceneObject().GetComponent<game::CharacterHealth>();
    ASSERT_NE(health, nullptr);

    // Seen: the camera turns red, the countdown starts at 5 and the squad waits for it.
    RunUntil(10.0, [&] { return corridorCam.CamAnim->GetBool("Detect"); });
    ASSERT_TRUE(corridorCam.CamAnim->GetBool("Detect"));
    const double seenAt = world.engine().UnscaledTime();
    EXPECT_EQ(corridorCam.lightBeam->GetColor(), Color::Red());
    EXPECT_GT(Player().GetPosition().z, 9.5f) << "at the camera's view along the corridor";
    EXPECT_TRUE(Informed("A camera saw you: the squad is coming"));
    Frame();
    Frame();
    ASSERT_TRUE(Active("AlarmCanvas/Countdown"));
    EXPECT_EQ(Object("AlarmCanvas/Countdown").GetComponent<Text>()->GetText(), "5");
    EXPECT_FALSE(Active("CorridorCamView")) << "one alarm per run";
    RunUntil(4.5, [] { return false; });
    EXPECT_FALSE(Active("Squad/Commando1"));
    EXPECT_TRUE(Active("GuardPost/Gate"));

    // The countdown runs out: the gate opens, the alarm sounds and the squad comes for him.
    RunUntil(1.0, [] { return Active("Squad/Commando1") != nullptr; });
    EXPECT_NEAR(world.engine().UnscaledTime() - seenAt, 5.0, 0.1);
    EXPECT_FALSE(Active("AlarmCanvas/Countdown"));
    EXPECT_FALSE(Active("GuardPost/Gate"));
    EXPECT_TRUE(AudioLog::HasPlayed("alarm"));
    ASSERT_TRUE(Active("Squad/Commando1") && Active("Squad/Commando2"));
    SceneObject& commando = Object("Squad/Commando1");
    auto* brain = commando.GetComponent<game::AIController>();
    ASSERT_NE(brain, nullptr);
    const float startDistance = glm::distance(commando.GetTransform().GetPosition(), Player().GetPosition());
    float closest = startDistance;
    std::vector<float> healthSteps{health->currentHealth};
    RunUntil(30.0, [&] {
        closest = std::min(closest, glm::distance(commando.GetTransform().GetPosition(), Player().GetPosition()));
        if (health->currentHealth != healthSteps.back()) healthSteps.push_back(health->currentHealth);
        return Active("HUD/FailedPanel") != nullptr;
    });
    EXPECT_EQ(brain->target.Get(), &Player()) << "the squad is after the player";
    EXPECT_LT(closest, brain->StoppingDistance + 0.5f) << "it ran " << startDistance << " units to him";
    EXPECT_GT(healthSteps.size(), 2u) << "beaten in several hits";
    EXPECT_TRUE(health->IsDead);

    // Failed once, behind the failed panel.
    ASSERT_TRUE(Active("HUD/FailedPanel")) << Log();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"mission failed"}));
    EXPECT_EQ(AudioLog::CountPlays("lose"), 1u);
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    RunUntil(2.0, [] { return false; });
    EXPECT_EQ(outcomes.size(), 1u) << "no second failure while frozen";

    // The timeline's Restart: "Main" again, the same level from its start, nothing advanced.
    RunUntil(8.0, [&] { return levelLoads == 2; });
    ASSERT_EQ(levelLoads, 2);
    Frame();
    EXPECT_FALSE(Active("HUD/FailedPanel"));
    EXPECT_EQ(world.log().Count("Activity2"), 2u);
    EXPECT_TRUE(Active("CorridorCamView")) << "the cameras watch again";
    EXPECT_FALSE(Active("Squad/Commando1"));
    EXPECT_TRUE(Active("GuardPost/Gate"));
    EXPECT_LT(glm::distance(Player().GetPosition(), Object("Markers/Start").GetTransform().GetPosition()), 1e-3f);
    EXPECT_FALSE(Player().GetSceneObject().GetComponent<game::CharacterHealth>()->IsDead);
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, kActivity);
    EXPECT_EQ(game::SaveLoadData::LoadData()->m_PlayerData->PlayerCoins, kCoinsBefore) << "a failure pays nothing";
    EXPECT_EQ(timeline->FailedClicks(), 0);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}
