// The yard (activity 1) played on the real gameplay scene with its input
// timelines. The win takes the lane guard down from behind, picks up the key
// card he drops, slips past the bay guard behind the workshop wall and
// crosses the open yard behind the yard guard's back to the security wing
// door. The lose waits in front of the block door until the lane guard finds
// the player, who punches back and is beaten; restart plays the yard again.
// Both are played from a few different start frames, so that neither hangs
// on the frame a timeline happens to start on (a run installs it the frame
// after the level has loaded, a test when it sees it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/Activity.h"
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
constexpr int kYardCash = 400;  // shown on the complete panel
const Vector3 kStart(0, 0, -17);
const Vector3 kWingDoor(6, 0, 18.5f);
// The timelines' taps, in seconds after the level has loaded: the win's on
// the HUD's takedown button and the complete panel's next button, the lose's
// on the failed panel's restart button.
constexpr double kTakedownTap = 4.0;
constexpr double kNextTap = 18.0;
constexpr double kRestartTap = 33.0;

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

bool Reacting(Animator* a) { return InState(a, "Hit1") || InState(a, "Hit2"); }

bool Active(const std::string& path) { return Engine::Current().FindSceneObject(path) != nullptr; }

// A save at the yard's activity, then "Main", which loads the yard beside it;
// the parameter delays the timeline's start by that many frames.
class Yard : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        game::GameData saved;
        saved.Activity = kYardActivity;
        saved.UnlockActivity = kYardActivity;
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
        world.Frames(GetParam());
        std::string file = TAVREL_SOURCE_DIR;
        file += "/assets/input/";
        file += name;
        std::string error;
        timeline = InputTimeline::LoadFile(file, error);
        ASSERT_TRUE(timeline) << error;
        timeline->Install(world.engine());
        start = world.engine().UnscaledTime();
    }
    double Elapsed() { return world.engine().UnscaledTime() - start; }
    void PlayUntil(double t) {
        while (Elapsed() < t) world.Frame();
    }
    std::string Log() {
        std::string all;
        for (const auto& line : world.log().Texts()) all += line + "\n";
        return all;
    }

    testsupport::TestWorld world;
    std::unique_ptr<InputTimeline> timeline;
    double start = 0.0;
};

using YardWin = Yard;
using YardLose = Yard;

}  // namespace

TEST_P(YardWin, TakesTheLaneGuardDownCarriesHisCardPastTheWallAndBehindTheYardGuardToTheDoor) {
    Scene* level = SceneLoading::FindByName("Yard");
    EXPECT_EQ(world.log().CountContaining("built in memory"), 0u) << "the baked navigation matches the level";
    ASSERT_NE(NavigationWorld::Of(world.engine()).MeshOf(*level), nullptr);
    Install("YardWin.json");

    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    auto* playerAnim = player.GetComponent<Animator>();
    auto* input = player.GetComponent<game::ControllerInputManager>();
    ASSERT_TRUE(playerAnim && input);
    Guard lane = Guard::Find("Lane Guard"), bay = Guard::Find("Bay Guard"), yard = Guard::Find("Yard Guard");
    for (const Guard* g : {&lane, &bay, &yard}) ASSERT_TRUE(g->Complete());
    auto* bayPatrol = bay.go->GetComponent<game::AIWaypoints>();
    auto* button = game::UIManager::Instance()->StealthKillBtn.Get();
    ASSERT_TRUE(bayPatrol && button);

    // The timeline's taps, looked at as they happen: the takedown from behind
    // while crouched and unseen puts the player exactly behind the guard.
    double takedownAt = -1;
    float laneZAtTakedown = 0;
    timeline->SetClickHandler([&](const std::string& path) {
        const bool takedown = path == "HUD/Controls/StealthKill";
        if (takedown) {
            EXPECT_TRUE(playerAnim->GetBool("Crouch"));
            EXPECT_TRUE(button->GetSceneObject().ActiveSelf()) << "crouched behind the lane guard";
            EXPECT_FALSE(lane.view->Detect) << "approached from behind, unseen";
            laneZAtTakedown = lane.Position().z;
        }
        const std::string refused = UiPress::ByPath(path);
        EXPECT_EQ(refused, "") << path;
        if (takedown) {
            takedownAt = Elapsed();
            const Transform& g = lane.go->GetTransform();
            const Vector3 behind = g.GetPosition() + g.GetRotation() * Vector3(0, 0, -0.8f);
            EXPECT_NEAR(glm::distance(player.GetTransform().GetPosition(), behind), 0.0f, 1e-3f);
            EXPECT_TRUE(lane.health->IsDead);
            EXPECT_TRUE(lane.brain->Stop);
            EXPECT_FALSE(input->CanControl) << "the takedown takes the controls";
        }
        return refused.empty();
    });

    const float laneStartZ = lane.Position().z;
    const float yardStartX = yard.Position().x;
    bool placed = false, offeredStanding = false, bayAdvanced = false, doorOpenBeforeCard = false;
    int framesInBaySectorBehindWall = 0;
    double controlsBackAt = -1, cardAt = -1, pickedAt = -1, completeAt = -1;
    float yardClosestX = yardStartX;
    Vector3 cardPosition(0.0f), bodyAtDrop(0.0f);
    game::CardGet* card = nullptr;
    for (int frame = 0; frame < 40 * 60 && completeAt < 0; ++frame) {
        world.Frame();
        const double t = Elapsed();
        const Vector3 p = player.GetTransform().GetPosition();
        if (frame == 2) placed = glm::distance(p, kStart) < 0.05f;

        // The takedown button is offered only to a crouching player.
        if (button->GetSceneObject().ActiveSelf() && !playerAnim->GetBool("Crouch") && !lane.health->IsDead)
            offeredStanding = true;
        if (takedownAt >= 0 && controlsBackAt < 0 && input->CanControl) controlsBackAt = t;

        // His card falls where he lies when his death event fires, and is picked up.
        if (!card) {
            auto cards = FindAll<game::CardGet>();
            if (!cards.empty()) {
                card = cards[0];
                cardAt = t;
                cardPosition = card->GetTransform().GetPosition();
                bodyAtDrop = lane.Position();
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
        yardClosestX = std::min(yardClosestX, yard.Position().x);
        if (completeAt < 0 && Active("HUD/CompletePanel")) completeAt = t;
    }

    EXPECT_TRUE(placed) << "the activity puts the player in front of the block door";
    // Patrol, then the takedown from behind while crouched.
    EXPECT_GT(laneZAtTakedown - laneStartZ, 3.0f) << "the lane guard walked his route, away from the player";
    ASSERT_GT(takedownAt, 0.0) << "the takedown button was never tapped";
    EXPECT_NEAR(takedownAt, kTakedownTap, 0.05);
    EXPECT_FALSE(offeredStanding);
    EXPECT_NEAR(controlsBackAt - takedownAt, 5.0, 0.05) << "the controls come back when the takedown is over";
    EXPECT_NE(world.engine().FindSceneObject("Lane Guard"), nullptr) << "a takedown leaves the body";
    // The card: dropped by his death event five seconds after the tap, where he lies, then picked up.
    ASSERT_GT(cardAt, 0.0) << "no card was dropped";
    EXPECT_NEAR(cardAt - takedownAt, 5.0, 0.05);
    EXPECT_NEAR(glm::distance(cardPosition, bodyAtDrop), 0.0f, 1e-3f);
    ASSERT_GT(pickedAt, cardAt) << "the card was never picked up";
    EXPECT_FALSE(doorOpenBeforeCard) << "the door waits for the card";
    // The wall: a while inside the bay guard's cone, never seen.
    EXPECT_TRUE(bayAdvanced) << "the bay guard left the window for the door";
    EXPECT_GT(framesInBaySectorBehindWall, 30);
    EXPECT_FALSE(bay.view->Detect);
    // The open yard: crossed while the yard guard walked his round away from the door.
    EXPECT_LT(yardClosestX, yardStartX - 15.0f);
    EXPECT_FALSE(yard.view->Detect) << "unseen in the open yard";
    EXPECT_FALSE(lane.view->Detect);
    // The door with the card: mission complete with the yard's reward.
    ASSERT_GT(completeAt, pickedAt) << Log();
    EXPECT_LT(glm::distance(player.GetTransform().GetPosition(), kWingDoor), 1.5f);
    EXPECT_TRUE(Active("HUD/CompletePanel/NextButton"));
    EXPECT_EQ(game::UIManager::Instance()->MissionRewardTxt->GetText(), "X" + std::to_string(kYardCash));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, kYardActivity + 1);

    // Next (the timeline's tap): the save moves on to the security wing, which the gameplay scene then loads.
    ASSERT_LT(completeAt, kNextTap);
    PlayUntil(kNextTap + 0.05);
    EXPECT_EQ(timeline->FailedClicks(), 0);
    auto saved = game::SaveLoadData::LoadData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Activity, kYardActivity + 1);
    world.Seconds(3.0);
    EXPECT_EQ(SceneLoading::FindByName("Yard"), nullptr);
    EXPECT_NE(SceneLoading::FindByName("SecurityWing"), nullptr);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}

INSTANTIATE_TEST_SUITE_P(StartFrames, YardWin, ::testing::Range(0, 6));

TEST_P(YardLose, IsFoundInTheLaneFightsBackIsBeatenFailsOnceAndRestartPlaysTheYardAgain) {
    Install("YardLose.json");
    SceneObject& player = game::GameManager::Instance()->Player->GetSceneObject();
    auto* playerHealth = player.GetComponent<game::CharacterHealth>();
    auto* playerAnim = player.GetComponent<Animator>();
    Guard lane = Guard::Find("Lane Guard");
    ASSERT_TRUE(playerHealth && playerAnim && lane.Complete());
    int failed = 0;
    testsupport::ObjectAt("Activities/CrossTheYard").GetComponent<game::Activity>()->OnFailed.AddListener([&] {
        ++failed;
    });

    double seenAt = -1, arrivedAt = -1;
    float closestBeforeSighting = 1e9f, distanceAtSighting = 0;
    bool guardReacted = false, playerReacted = false;
    std::vector<float> guardHealth, playerHealthSteps;
    for (int frame = 0; frame < 60 * 60 && failed == 0; ++frame) {
        world.Frame();
        const double t = Elapsed();
        const float d = glm::distance(lane.Position(), player.GetTransform().GetPosition());
        if (seenAt < 0 && lane.view->Detect) {
            seenAt = t;
            distanceAtSighting = d;
            EXPECT_EQ(lane.view->DetectedTarget.Get(), &player.GetTransform());
        }
        if (seenAt < 0) closestBeforeSighting = std::min(closestBeforeSighting, d);
        if (seenAt >= 0 && arrivedAt < 0 && d < lane.brain->StoppingDistance + 0.5f) arrivedAt = t;
        if (guardHealth.empty() || guardHealth.back() != lane.health->currentHealth)
            guardHealth.push_back(lane.health->currentHealth);
        if (playerHealthSteps.empty() || playerHealthSteps.back() != playerHealth->currentHealth)
            playerHealthSteps.push_back(playerHealth->currentHealth);
        guardReacted = guardReacted || Reacting(lane.animator);
        playerReacted = playerReacted || Reacting(playerAnim);
    }
    // Unseen while the guard walked away; seen once he turned back, from afar; chased.
    ASSERT_GT(seenAt, 10.0);
    EXPECT_GT(closestBeforeSighting, 7.0f);
    EXPECT_GT(distanceAtSighting, lane.brain->StoppingDistance + 1.0f);
    ASSERT_GT(arrivedAt, seenAt) << "the lane guard ran to the player";
    // The fight: both took hits and reacted; the guard came out of it alive.
    EXPECT_GT(guardHealth.size(), 1u) << "the player's punches landed";
    EXPECT_TRUE(guardReacted);
    EXPECT_GT(playerHealthSteps.size(), 3u) << "several hits, not one";
    EXPECT_TRUE(playerReacted);
    EXPECT_FALSE(lane.health->IsDead);
    // Dying fails the activity once, behind the failed panel with time frozen.
    EXPECT_TRUE(playerHealth->IsDead);
    EXPECT_TRUE(InState(playerAnim, "Dead"));
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(Active("HUD/FailedPanel"));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();

    // Frozen behind the panel until the timeline's tap on restart.
    ASSERT_LT(Elapsed(), kRestartTap);
    world.log().Clear();
    PlayUntil(kRestartTap + 0.05);
    EXPECT_EQ(failed, 1) << "the failure is reported once";
    EXPECT_EQ(timeline->FailedClicks(), 0);
    world.Seconds(0.5);
    EXPECT_EQ(SceneLoading::FindByName("Yard"), nullptr) << "restart reloads the gameplay scene first";
    ASSERT_TRUE(WaitForLevel());
    world.Seconds(1.0);
    EXPECT_TRUE(world.log().Has("Activity1"));
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, kYardActivity) << "a restart does not advance";
    SceneObject& again = game::GameManager::Instance()->Player->GetSceneObject();
    EXPECT_NEAR(glm::distance(again.GetTransform().GetPosition(), kStart), 0.0f, 0.1f);
    auto* health = again.GetComponent<game::CharacterHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_FALSE(health->IsDead);
    EXPECT_EQ(health->currentHealth, health->MaxHealth);
    EXPECT_FALSE(Active("HUD/FailedPanel"));
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    Guard fresh = Guard::Find("Lane Guard");
    ASSERT_TRUE(fresh.Complete());
    EXPECT_FALSE(fresh.view->Detect);
    EXPECT_EQ(fresh.health->currentHealth, fresh.health->MaxHealth);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}

INSTANTIATE_TEST_SUITE_P(StartFrames, YardLose, ::testing::Range(0, 6));
