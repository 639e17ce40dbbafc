// The first level played on the real gameplay scene with its winning input
// timeline (assets/input/CellBlockWin.json), installed the frame after the
// level has loaded beside "Main", as `tavrel run --input-on` does: the
// cutscene and the cellmate's dialogue, then the lessons along the corridor
// (movement, the run toggle on the long stretch, a jump the crates force, a
// roll on the mark), the block door, the complete panel and Next.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/player/ControllerInputManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputTimeline.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;

using testsupport::ObjectAt;

namespace {

// What the run saw, gathered frame by frame.
struct Watch {
    std::vector<std::string> hints;  // each new hint text, in order
    float highestOverCrates = 0.0f;  // the player's feet while above the crates' row
    bool crossedCrates = false;
    std::vector<float> rollStarts;  // where each roll began (z along the corridor)
    bool rolling = false;
    bool doorArmedEarly = false;  // the door's trigger on before the roll lesson
    bool secondTutorialWithFirst = false;
};

class CellBlock : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<LoadProblem> problems;
        ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
        for (int i = 0; i < 600 && !SceneLoading::FindByName("CellBlock"); ++i) world.Frame();
        ASSERT_NE(SceneLoading::FindByName("CellBlock"), nullptr) << "Main loads the first level beside it";
        std::string error;
        std::string path = TAVREL_SOURCE_DIR;
        path += "/assets/input/CellBlockWin.json";
        timeline = InputTimeline::LoadFile(path, error);
        ASSERT_NE(timeline, nullptr) << error;
        timeline->Install(world.engine());
        player = &game::GameManager::Instance()->Player->GetSceneObject();
        input = player->GetComponent<game::ControllerInputManager>();
        animator = player->GetComponent<Animator>();
    }

    // Plays until `seconds` of timeline time have passed, watching.
    void PlayTo(double seconds) {
        while (played < seconds - 1e-9) {
            world.Frame();
            played += world.frameTime();
            if (watching) Look();
        }
    }

    void Look() {
        const std::string hint = ObjectAt("HUD/Hint").GetComponent<Text>()->GetText();
        if (ObjectAt("HUD/Hint").ActiveSelf() && (w.hints.empty() || w.hints.back() != hint)) w.hints.push_back(hint);
        const Vector3 at = player->GetTransform().GetPosition();
        if (std::abs(at.z - 33.0f) < 0.4f && std::abs(at.x) < 2.0f) {
            w.crossedCrates = true;
            w.highestOverCrates = std::max(w.highestOverCrates, at.y);
        }
        const bool rolling = animator->runtimeAnimatorController && animator->CurrentStateInfo(0).IsName("Roll");
        if (rolling && !w.rolling) w.rollStarts.push_back(at.z);
        w.rolling = rolling;
        const bool rollTaught = std::find(w.hints.begin(), w.hints.end(), "Roll across the yellow mark") != w.hints.end();
        if (ObjectAt("Lessons/Door").ActiveSelf() && !rollTaught) w.doorArmedEarly = true;
        if (ObjectAt("HUD/Tutorials/Second").ActiveSelf() && ObjectAt("HUD/Tutorials/First").ActiveSelf())
            w.secondTutorialWithFirst = true;
    }

    testsupport::TestWorld world;
    std::unique_ptr<InputTimeline> timeline;
    SceneObject* player = nullptr;
    game::ControllerInputManager* input = nullptr;
    Animator* animator = nullptr;
    double played = 0.0;
    bool watching = true;  // off once the level is left (Next reloads "Main")
    Watch w;
};

}  // namespace

TEST_F(CellBlock, TheWinningRunTakesEveryLessonAndCompletesAtTheBlockDoor) {
    // Through the cutscene and the dialogue the player is not in control.
    PlayTo(9.0);
    EXPECT_FALSE(input->CanControl);
    EXPECT_FALSE(ObjectAt("Cutscene/CellDoor").ActiveSelf()) << "the cutscene opened the cell door";
    EXPECT_NEAR(player->GetTransform().GetPosition().x, -2.6f, 0.05f) << "in the doorway, where the walk ended";

    // The dialogue tapped through: the first lesson and its tutorial panel.
    PlayTo(12.3);
    EXPECT_TRUE(input->CanControl);
    EXPECT_TRUE(ObjectAt("HUD/Tutorials").ActiveSelf());
    EXPECT_TRUE(ObjectAt("HUD/Tutorials/First").ActiveSelf()) << "the movement tutorial";
    EXPECT_FALSE(ObjectAt("HUD/CompletePanel").ActiveSelf()) << "talking is not the mission";
    EXPECT_TRUE(ObjectAt("Lessons/Run").ActiveSelf());
    EXPECT_FALSE(ObjectAt("Lessons/Jump").ActiveSelf()) << "each lesson arms the next";

    // Run lesson: the second tutorial replaces the first.
    PlayTo(19.0);
    EXPECT_TRUE(ObjectAt("HUD/Tutorials/Second").ActiveSelf());
    EXPECT_FALSE(ObjectAt("HUD/Tutorials/First").ActiveSelf());
    EXPECT_FALSE(ObjectAt("Lessons/Run").ActiveSelf()) << "a lesson is taught once";

    // The long stretch: Run toggled to walking (half the stick), then back.
    PlayTo(20.3);
    EXPECT_FALSE(input->m_Run);
    EXPECT_NEAR(animator->GetFloat("Forward"), 0.5f, 0.05f);
    PlayTo(22.35);
    EXPECT_TRUE(input->m_Run);
    EXPECT_GT(animator->GetFloat("Forward"), 0.9f);

    PlayTo(28.0);
    EXPECT_TRUE(ObjectAt("HUD/CompletePanel").ActiveSelf()) << "the block door reached";
    EXPECT_FALSE(ObjectAt("Props/BlockDoor").ActiveSelf()) << "the door to the yard opened";
    EXPECT_GT(player->GetTransform().GetPosition().z, 51.0f);
    EXPECT_EQ(ObjectAt("HUD/CompletePanel/Reward").GetComponent<Text>()->GetText(), "X250");
    EXPECT_FALSE(ObjectAt("HUD/Tutorials").ActiveSelf()) << "the tutorials are put away at the door";

    EXPECT_EQ(w.hints, (std::vector<std::string>{"Find a way out", "Slip out before the head count",
                                                 "Walk out of your cell and down the corridor",
                                                 "Tap Run to walk, tap it again to run", "Jump over the crates",
                                                 "Roll across the yellow mark", "The yard is through this door"}));
    EXPECT_TRUE(w.crossedCrates);
    EXPECT_GT(w.highestOverCrates, 0.6f) << "over the crates, not through them";
    ASSERT_EQ(w.rollStarts.size(), 1u);
    EXPECT_GT(w.rollStarts[0], 42.0f) << "rolled on the mark";
    EXPECT_LT(w.rollStarts[0], 45.0f);
    EXPECT_FALSE(w.doorArmedEarly);
    EXPECT_FALSE(w.secondTutorialWithFirst);

    // Next banks the reward and moves the save on to the yard.
    watching = false;
    PlayTo(30.0);
    EXPECT_EQ(timeline->FailedClicks(), 0);
    auto saved = game::SaveLoadData::LoadData();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Activity, 1);
    ASSERT_NE(saved->m_PlayerData, nullptr);
    EXPECT_EQ(saved->m_PlayerData->PlayerCoins, 250);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_FALSE(world.log().HasContaining("Animator on 'Player'"));
}

TEST_F(CellBlock, TheCratesStopAPlayerWhoDoesNotJumpAndATutorialClosesOnItsButton) {
    // The same run with its jump (and what follows) left out, the movement
    // tutorial closed on its button: the crates cannot be walked around.
    timeline.reset();
    std::string error;
    const std::string text = R"({"events": [
        {"time": 10.5, "click": "DialogueCanvas/Box/Continue"}, {"time": 11.0, "click": "DialogueCanvas/Box/Continue"},
        {"time": 11.5, "click": "DialogueCanvas/Box/Continue"}, {"time": 12.0, "click": "DialogueCanvas/Box/Continue"},
        {"time": 13.0, "click": "HUD/Tutorials/First/OkButton"},
        {"time": 14.3, "axes": {"Vertical": 0, "Horizontal": 1}}, {"time": 15.0, "axes": {"Vertical": 1, "Horizontal": 0}}]})";
    timeline = InputTimeline::FromText(text, error);
    ASSERT_NE(timeline, nullptr) << error;
    timeline->Install(world.engine());
    PlayTo(13.1);
    EXPECT_FALSE(ObjectAt("HUD/Tutorials").ActiveSelf()) << "the tutorial panel's button puts it away";
    PlayTo(31.0);
    EXPECT_LT(player->GetTransform().GetPosition().z, 32.6f);
    EXPECT_GT(player->GetTransform().GetPosition().z, 31.0f) << "ran up to the crates";
    EXPECT_FALSE(ObjectAt("Lessons/Door").ActiveSelf());
    EXPECT_FALSE(ObjectAt("HUD/CompletePanel").ActiveSelf());
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

TEST_F(CellBlock, ALessonCannotBeFlownOver) {
    // The winning run up to the crates, then a jump again the moment the
    // player lands, which carries him high across the roll lesson's line.
    timeline.reset();
    std::string text = R"({"events": [
        {"time": 10.5, "click": "DialogueCanvas/Box/Continue"}, {"time": 11.0, "click": "DialogueCanvas/Box/Continue"},
        {"time": 11.5, "click": "DialogueCanvas/Box/Continue"}, {"time": 12.0, "click": "DialogueCanvas/Box/Continue"},
        {"time": 14.3, "axes": {"Vertical": 0, "Horizontal": 1}}, {"time": 15.0, "axes": {"Vertical": 1, "Horizontal": 0}},
        {"time": 22.4, "press": ["Jump"]})";
    for (int i = 0; i < 30; ++i) text += R"(, {"time": )" + std::to_string(23.0 + 0.05 * i) + R"(, "press": ["Jump"]})";
    text += "]}";
    std::string error;
    timeline = InputTimeline::FromText(text, error);
    ASSERT_NE(timeline, nullptr) << error;
    timeline->Install(world.engine());
    float heightAtTheLine = -1.0f;
    float lastZ = 0.0f;
    while (played < 27.0) {
        PlayTo(played + world.frameTime());
        const Vector3 at = player->GetTransform().GetPosition();
        if (lastZ < 38.5f && at.z >= 38.5f) heightAtTheLine = at.y;
        lastZ = at.z;
    }
    EXPECT_GT(heightAtTheLine, 2.0f) << "the second jump crossed the lesson's line high";
    EXPECT_TRUE(std::find(w.hints.begin(), w.hints.end(), "Roll across the yellow mark") != w.hints.end())
        << "the roll lesson was taught";
    PlayTo(28.5);
    EXPECT_TRUE(ObjectAt("HUD/CompletePanel").ActiveSelf()) << "the door was armed all the same";
}
