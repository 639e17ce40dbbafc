// The yard (activity 1) played on the real gameplay scene with its input
// timelines: the win takes the lane guard down from behind, picks up the
// card he drops, slips past the bay guard behind the workshop wall, fights
// the yard guard who spots him and carries the card to the security wing
// door; the lose waits in the lane until the lane guard finds and beats him.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/Activity.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "game/guards/AIController.h"
#include "game/guards/AIWaypoints.h"
#include "game/guards/CharacterHealth.h"
#include "game/guards/FieldOfView.h"
#include "game/player/ControllerInputManager.h"
#include "game/security/CardGet.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/input/InputTimeline.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

constexpr int kYardActivity = 1;
constexpr int kCoinsBefore = 120;
constexpr int kYardCash = 400;
// The taps on the HUD's takedown button and, after the fight, on the complete
// panel's next button, in seconds after the level has loaded.
constexpr double kTakedownPress = 4.0;

struct Guard {
    SceneObject* go = nullptr;
    game::AIController* brain = nullptr;
    game::FieldOfView* view = nullptr;
    game::CharacterHealth* health = nullptr;
    Animator* animator = nullptr;
    static Guard Find(const std::string& name) {
        Guard g;
        g.go = Engine::Current().FindSceneObject(name);
        if (!g.go) return g;
        g.brain = g.go->GetComponent<game::AIController>();
        g.view = g.go->GetComponent<game::FieldOfView>();
        g.health = g.go->GetComponent<game::CharacterHealth>();
        g.animator = g.go->GetComponent<Animator>();
        return g;
    }
    bool Complete() const { return go && brain && view && health && animator; }
    Vector3 Position() const { return go->GetTransform().GetPosition(); }
};

bool InState(Animator* a, const char* state) {
    return a && (a->CurrentStateInfo(0).IsName(state) || a->NextStateInfo(0).IsName(state));
}

bool Active(const std::string& path) { return Engine::Current().FindSceneObject(path) != nullptr; }

class Yard : public ::testing::Test {
protected:
    void SetUp() override {
        game::GameData saved;
        saved.Activity = kYardActivity;
        saved.UnlockActivity = kYardActivity;
        saved.m_PlayerData->PlayerCoins = kCoinsBefore;
        ASSERT_TRUE(game::SaveLoadData::SaveData(saved));
        std::vector<LoadProblem> problems;
        ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
        ASSERT_TRUE(WaitForLevel());
    }
    // Plays until the gameplay scene has loaded the yard beside it.
    bool WaitForLevel() {
        for (int i = 0; i < 5 * 60; ++i) {
            world.Frame();
            if (SceneLoading::FindByName("Yard")) return true;
        }
        return false;
    }
    void Install(const std::string& name) {
        std::string error;
        timeline = InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/" + name, error);
        ASSERT_TRUE(timeline) << error;
        timeline->Install(world.engine());
        start = world.engine().UnscaledTime();
    }
    double Elapsed() { return world.engine().UnscaledTime() - start; }
    std::string Log() {
        std::string all;
        for (const auto& line : world.log().Texts()) all += line + "\n";
        return all;
    }

    testsupport::TestWorld world;
    std::unique_ptr<InputTimeline> timeline;
    double start = 0.0;
};

}  // namespace

TEST_F(Yard, TheWinTakesTheLaneGuardDownCarriesHisCardPastTheWallFightsTheYardGuardAndReachesTheDoor) {
    Scene* level = SceneLoading::FindByName("Yard");
    EXPECT_EQ(world.log().CountContaining("built in memory"), 0u) << "the baked navigation matches the level";
    ASSERT_NE(NavigationWorld::Of(world.engine()).MeshOf(*level), nullptr);
    Install("YardWin.json");

    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    auto* playerHealth = player.GetComponent<game::CharacterHealth>();
    auto* playerAnim = player.GetComponent<Animator>();
    auto* input = player.GetComponent<game::ControllerInputManager>();
    ASSERT_TRUE(playerHealth && playerAnim && input);
    Guard lane = Guard::Find("Lane Guard"), bay = Guard::Find("Bay Guard"), yard = Guard::Find("Yard Guard");
    for (const Guard* g : {&lane, &bay, &yard}) ASSERT_TRUE(g->Complete());
    auto* bayPatrol = bay.go->GetComponent<game::AIWaypoints>();
    auto* yardPatrol = yard.go->GetComponent<game::AIWaypoints>();
    auto* button = game::UIManager::Instance()->StealthKillBtn.Get();
    ASSERT_TRUE(bayPatrol && yardPatrol && button);

    const float laneStartZ = lane.Position().z;
    bool placed = false, offeredStanding = false, pressed = false, bayAdvanced = false, yardAdvanced = false;
    bool yardReacted = false, playerReacted = false, yardDiedInDeadState = false;
    bool doorOpenBeforeCard = false;
    int framesInBaySectorBehindWall = 0;
    double cardAt = -1, pickedAt = -1, yardSawAt = -1, yardArrivedAt = -1, yardDiedAt = -1, completeAt = -1;
    float laneZAtPress = 0, yardDistanceAtSighting = 0;
    Vector3 cardPosition(0.0f), bodyAtDeath(0.0f);
    std::vector<float> yardHealth;
    game::CardGet* card = nullptr;
    for (int frame = 0; frame < 70 * 60 && completeAt < 0; ++frame) {
        world.Frame();
        const double t = Elapsed();
        const Vector3 p = player.GetTransform().GetPosition();
        if (frame == 2) placed = glm::distance(p, Vector3(0, 0, -17)) < 0.05f;

        // The takedown: offered only to a crouching player, from behind.
        if (button->GetSceneObject().ActiveSelf() && !playerAnim->GetBool("Crouch") && !lane.health->IsDead)
            offeredStanding = true;
        if (!pressed && t >= kTakedownPress) {
            pressed = true;
            ASSERT_TRUE(playerAnim->GetBool("Crouch"));
            ASSERT_TRUE(button->GetSceneObject().ActiveSelf()) << "crouched behind the lane guard at " << t << " s";
            EXPECT_FALSE(lane.view->Detect) << "approached from behind, unseen";
            laneZAtPress = lane.Position().z;
            const Transform& g = lane.go->GetTransform();
            const Vector3 expected = g.GetPosition() + g.GetRotation() * Vector3(0, 0, -0.8f);
            EXPECT_EQ(UiPress::ByPath("HUD/Controls/StealthKill"), "");
            EXPECT_NEAR(glm::distance(player.GetTransform().GetPosition(), expected), 0.0f, 1e-3f);
            EXPECT_TRUE(lane.health->IsDead);
            EXPECT_TRUE(lane.brain->Stop);
            EXPECT_FALSE(input->CanControl) << "the takedown takes the controls";
        }

        // His card falls where he lies when his death event fires, and is picked up.
        if (!card) {
            auto cards = FindAll<game::CardGet>();
            if (!cards.empty()) {
                card = cards[0];
                cardAt = t;
                cardPosition = card->GetTransform().GetPosition();
                bodyAtDeath = lane.Position();
            }
        } else if (pickedAt < 0 && !card->GetSceneObject().ActiveSelf()) {
            pickedAt = t;
        }
        doorOpenBeforeCard = doorOpenBeforeCard || (pickedAt < 0 && Active("WingDoor/Zone"));

        // The bay guard's wall: the player inside its sector and range, the wall between.
        if (!bay.view->Detect) {
            const Transform& bt = bay.go->GetTransform();
            Vector3 to = p - bt.GetPosition();
            to.y = 0.0f;
            const float distance = glm::length(to);
            const float angle = distance > 1e-5f ? Angle(bt.Forward(), to / distance) : 0.0f;
            const Vector3 eye = bay.Position() + Vector3(0, bay.view->RayCastOffSet, 0);
            RayHit hit;
            if (angle < bay.view->viewAngle * 0.5f && distance < bay.view->viewRadius &&
                Physics::Linecast(eye, Vector3(p.x, eye.y, p.z), hit, bay.view->obstacleMask) &&
                hit.collider->GetSceneObject().GetName() == "Workshop Wall")
                ++framesInBaySectorBehindWall;
        }
        bayAdvanced = bayAdvanced || bayPatrol->currentwaypoint == 1;

        // The yard guard: patrol, sighting, chase and fight.
        if (Active("Yard Guard")) {
            if (yardSawAt < 0) yardAdvanced = yardAdvanced || yardPatrol->currentwaypoint == 1;
            if (yardSawAt < 0 && yard.view->Detect) {
                yardSawAt = t;
                yardDistanceAtSighting = glm::distance(yard.Position(), p);
                EXPECT_EQ(yard.view->DetectedTarget.Get(), &player.GetTransform());
            }
            if (yardSawAt >= 0 && yardArrivedAt < 0 &&
                glm::distance(yard.Position(), p) < yard.brain->StoppingDistance + 0.5f)
                yardArrivedAt = t;
            if (yardHealth.empty() || yardHealth.back() != yard.health->currentHealth)
                yardHealth.push_back(yard.health->currentHealth);
            yardReacted = yardReacted || InState(yard.animator, "Hit1") || InState(yard.animator, "Hit2");
            if (yard.health->IsDead && yardDiedAt < 0) {
                yardDiedAt = t;
                yardDiedInDeadState = InState(yard.animator, "Dead");
            }
        }
        playerReacted = playerReacted || InState(playerAnim, "Hit1") || InState(playerAnim, "Hit2");
        if (completeAt < 0 && Active("HUD/CompletePanel")) completeAt = t;
    }

    EXPECT_TRUE(placed) << "the activity puts the player in front of the block door";
    // Patrol, then the takedown from behind while crouched.
    EXPECT_GT(laneZAtPress - laneStartZ, 3.0f) << "the lane guard walked his route, away from the player";
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(offeredStanding);
    EXPECT_NE(world.engine().FindSceneObject("Lane Guard"), nullptr) << "a takedown leaves the body";
    // The card: dropped by his death event five seconds after the tap, where he lies, then picked up.
    ASSERT_GT(cardAt, 0.0) << "no card was dropped";
    EXPECT_NEAR(cardAt - kTakedownPress, 5.0, 0.05);
    EXPECT_NEAR(glm::distance(cardPosition, bodyAtDeath), 0.0f, 1e-3f);
    ASSERT_GT(pickedAt, cardAt) << "the card was never picked up";
    EXPECT_FALSE(doorOpenBeforeCard) << "the door waits for the card";
    // The wall: a while inside the bay guard's cone, never seen.
    EXPECT_TRUE(bayAdvanced) << "the bay guard left the window for the door";
    EXPECT_GT(framesInBaySectorBehindWall, 30);
    EXPECT_FALSE(bay.view->Detect);
    EXPECT_FALSE(bay.health->IsDead);
    // Sighting, chase and the fight with hit reactions on both sides.
    EXPECT_TRUE(yardAdvanced) << "the yard guard walked his route before he saw the player";
    ASSERT_GT(yardSawAt, pickedAt) << "seen only in the open yard";
    EXPECT_GT(yardDistanceAtSighting, yard.brain->StoppingDistance + 1.0f);
    ASSERT_GT(yardArrivedAt, yardSawAt) << "the yard guard ran to the player";
    EXPECT_GT(yardHealth.size(), 3u) << "several hits, not one";
    EXPECT_TRUE(yardReacted);
    EXPECT_TRUE(playerReacted) << "the guard hit back";
    ASSERT_GT(yardDiedAt, yardArrivedAt);
    EXPECT_TRUE(yardDiedInDeadState);
    EXPECT_FALSE(playerHealth->IsDead);
    EXPECT_LT(playerHealth->currentHealth, playerHealth->MaxHealth);
    // The door with the card: mission complete with the yard's reward.
    ASSERT_GT(completeAt, yardDiedAt) << Log();
    EXPECT_LT(glm::distance(player.GetTransform().GetPosition(), Vector3(-7, 0, 18.5f)), 2.5f);
    EXPECT_TRUE(Active("HUD/CompletePanel/NextButton"));
    EXPECT_EQ(game::UIManager::Instance()->MissionRewardTxt->GetText(), "X" + std::to_string(kYardCash));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, kYardActivity + 1);

    // Next: the save moves on to the security wing, which the gameplay scene then loads.
    world.Seconds(1.0);
    EXPECT_EQ(UiPress::ByPath("HUD/CompletePanel/NextButton"), "");
    auto saved = game::SaveLoadData::LoadData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Activity, kYardActivity + 1);
    world.Seconds(3.0);
    EXPECT_EQ(SceneLoading::FindByName("Yard"), nullptr);
    EXPECT_NE(SceneLoading::FindByName("SecurityWing"), nullptr);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}

TEST_F(Yard, TheLoseWaitsInTheLaneIsFoundAndBeatenTheActivityFailsOnceAndRestartReplaysTheYard) {
    Install("YardLose.json");
    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    auto* playerHealth = player.GetComponent<game::CharacterHealth>();
    auto* playerAnim = player.GetComponent<Animator>();
    Guard lane = Guard::Find("Lane Guard");
    ASSERT_TRUE(playerHealth && playerAnim && lane.Complete());
    int failed = 0;
    testsupport::ObjectAt("Activities/CrossTheYard").GetComponent<game::Activity>()->OnFailed.AddListener([&] { ++failed; });

    double seenAt = -1;
    float closestBeforeSighting = 1e9f;
    bool playerReacted = false;
    for (int frame = 0; frame < 90 * 60 && failed == 0; ++frame) {
        world.Frame();
        const float d = glm::distance(lane.Position(), player.GetTransform().GetPosition());
        if (seenAt < 0 && lane.view->Detect) seenAt = Elapsed();
        if (seenAt < 0) closestBeforeSighting = std::min(closestBeforeSighting, d);
        playerReacted = playerReacted || InState(playerAnim, "Hit1") || InState(playerAnim, "Hit2");
    }
    ASSERT_GT(seenAt, 10.0) << "unseen while the guard walked away, seen once he turned back";
    EXPECT_GT(closestBeforeSighting, 7.0f);
    EXPECT_TRUE(playerReacted);
    EXPECT_TRUE(playerHealth->IsDead);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(lane.health->IsDead);
    EXPECT_TRUE(Active("HUD/FailedPanel"));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    world.Seconds(3.0);
    EXPECT_EQ(failed, 1) << "the failure is reported once";

    // Restart reloads the gameplay scene, which plays the yard again from its start.
    EXPECT_EQ(UiPress::ByPath("HUD/FailedPanel/RestartButton"), "");
    world.log().Clear();
    timeline.reset();
    world.Seconds(1.0);
    ASSERT_TRUE(WaitForLevel());
    world.Seconds(1.0);
    EXPECT_TRUE(world.log().Has("Activity1"));
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, kYardActivity) << "a restart does not advance";
    SceneObject& again = game::GameManager::Instance()->Player->GetSceneObject();
    EXPECT_NEAR(glm::distance(again.GetTransform().GetPosition(), Vector3(0, 0, -17)), 0.0f, 0.1f);
    auto* health = again.GetComponent<game::CharacterHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_FALSE(health->IsDead);
    EXPECT_EQ(health->currentHealth, health->MaxHealth);
    EXPECT_FALSE(Active("HUD/FailedPanel"));
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    Guard fresh = Guard::Find("Lane Guard");
    ASSERT_TRUE(fresh.Complete());
    EXPECT_FALSE(fresh.view->Detect);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}
