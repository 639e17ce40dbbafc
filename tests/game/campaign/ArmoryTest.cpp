// The armory level played on the real gameplay scene with its two input
// timelines: the escort guard follows the player from the start and the
// quartermaster comes once he sees him; the player's combos beat both (hit
// reactions, damage numbers, camera shake), the exit opens and reaching it
// completes the activity. A player who never fights back is beaten down, the
// activity fails once and Restart replays the level from its start. Both runs
// are played from several start frames: a fight is won by whoever lands the
// first blow, and the win must not hang on one exact frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "game/core/Activity.h"
#include "game/core/DataManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadData.h"
#include "game/core/TaskCount.h"
#include "game/core/UIManager.h"
#include "game/guards/AIController.h"
#include "game/guards/CharacterHealth.h"
#include "game/guards/FieldOfView.h"
#include "game/player/CameraShake.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/input/InputTimeline.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

constexpr int kArmory = 3;
constexpr int kStartCoins = 120;
constexpr int kReward = 350;
const Vector3 kStart(0, 0, -8.5);

struct Fighter {
    std::string name;
    SceneObject* go = nullptr;
    game::CharacterHealth* health = nullptr;
    game::AIController* brain = nullptr;
    game::FieldOfView* view = nullptr;
    Animator* animator = nullptr;
    static Fighter Find(const std::string& name) {
        Fighter f;
        f.name = name;
        f.go = Engine::Current().FindSceneObject(name);
        if (!f.go) return f;
        f.health = f.go->GetComponent<game::CharacterHealth>();
        f.brain = f.go->GetComponent<game::AIController>();
        f.view = f.go->GetComponent<game::FieldOfView>();
        f.animator = f.go->GetComponent<Animator>();
        return f;
    }
    bool Complete() const { return go && health && animator; }
    // A fallen fighter's object is destroyed later: look it up by name first.
    bool Present() const { return go && Engine::Current().FindSceneObject(name) == go; }
    Vector3 Position() const { return go->GetTransform().GetPosition(); }
    bool In(const char* state) const {
        return animator->CurrentStateInfo(0).IsName(state) || animator->NextStateInfo(0).IsName(state);
    }
};

bool Active(const std::string& path) { return Engine::Current().FindSceneObject(path) != nullptr; }

std::string TextAt(const std::string& path) {
    SceneObject* go = Engine::Current().FindSceneObject(path);
    Text* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "";
}

float Flat(const Vector3& a, const Vector3& b) { return glm::distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z)); }

class Armory : public ::testing::TestWithParam<int> {
protected:
    // A save at the armory's activity, then "Main", whose level loader puts
    // the armory beside it.
    void SetUp() override {
        game::GameData d;
        d.Activity = kArmory;
        d.UnlockActivity = kArmory;
        d.m_PlayerData = std::make_shared<game::PlayerData>(kStartCoins);
        ASSERT_TRUE(game::SaveLoadData::SaveData(d));
        std::vector<LoadProblem> problems;
        ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
        for (const auto& p : problems) ADD_FAILURE() << p.ToString();
        ASSERT_TRUE(WaitForLevel());
        EXPECT_EQ(world.log().CountContaining("built in memory"), 0u) << "the baked navigation matches the scene";
        EXPECT_NE(NavigationWorld::Of(world.engine()).MeshOf(*SceneLoading::FindByName("Armory")), nullptr);
    }
    bool WaitForLevel() {
        for (int i = 0; i < 5 * 60; ++i) {
            if (SceneLoading::FindByName("Armory") && Active("Activities/FightOut")) return true;
            world.Frame();
        }
        return false;
    }
    // The timeline starts once the level has loaded beside "Main" (and the
    // frames of the parameter later).
    std::unique_ptr<InputTimeline> Install(const std::string& file) {
        world.Frames(GetParam());
        std::string error;
        auto timeline = InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/" + file, error);
        EXPECT_TRUE(timeline) << error;
        if (timeline) timeline->Install(world.engine());
        installedAt = world.engine().UnscaledTime();
        return timeline;
    }
    double Now() { return world.engine().UnscaledTime() - installedAt; }
    SceneObject& Player() { return game::GameManager::Instance()->Player->GetSceneObject(); }
    std::string Log() {
        std::string all;
        for (const auto& line : world.log().Texts()) all += line + "\n";
        return all;
    }
    void Trace(const Fighter& escort, const Fighter& quartermaster) {
        if (!std::getenv("ARMORY_TRACE")) return;
        const Vector3 p = Player().GetTransform().GetPosition();
        std::printf("t=%.2f player (%.2f %.2f) hp %.0f", Now(), p.x, p.z,
                    Player().GetComponent<game::CharacterHealth>()->currentHealth);
        for (const Fighter* f : {&escort, &quartermaster})
            if (f->Present())
                std::printf(" | %s (%.2f %.2f) hp %.0f", f->name.c_str(), f->Position().x, f->Position().z,
                            f->health->currentHealth);
        std::printf("\n");
    }
    testsupport::TestWorld world;
    double installedAt = 0.0;
};

}  // namespace

TEST_P(Armory, TheCombosBeatTheFollowerAndTheQuartermasterAndTheWayOutCompletesTheActivity) {
    auto timeline = Install("ArmoryWin.json");
    ASSERT_TRUE(timeline);
    SceneObject& player = Player();
    auto* playerHealth = player.GetComponent<game::CharacterHealth>();
    auto* playerAnim = player.GetComponent<Animator>();
    Fighter escort = Fighter::Find("Escort Guard"), quartermaster = Fighter::Find("Quartermaster");
    ASSERT_TRUE(escort.Complete() && escort.brain && quartermaster.Complete() && quartermaster.view);
    auto* tasks = Engine::Current().FindSceneObject("Tasks")->GetComponent<game::TaskCount>();
    auto shake = game::CameraShake::Instance();
    ASSERT_TRUE(tasks && shake && shake->LookAt.Get());
    EXPECT_NEAR(Flat(player.GetTransform().GetPosition(), kStart), 0.0f, 1e-3f) << "placed at the security door";
    EXPECT_FALSE(Active("ExitZone"));

    const float escortStartDistance = Flat(escort.Position(), kStart);
    bool escortFollowsAtOnce = false, exitOpenBeforeBothDown = false, shakeMovedTarget = false;
    bool quartermasterSawThePlayer = false, seenBeforeHit = false;
    float escortDistanceAtFirstHit = -1;
    std::set<std::string> playerStates, guardReactions, enemyNumbers, playerNumbers, fallen;
    int shakingFrames = 0;
    double completedAt = -1;
    for (int frame = 0; frame < 45 * 60 && completedAt < 0; ++frame) {
        world.Frame();
        if (frame == 10) escortFollowsAtOnce = escort.brain->target.Get() == &player.GetTransform();
        for (const char* s : {"Attack1", "Attack2", "Attack3"})
            if (playerAnim->CurrentStateInfo(0).IsName(s)) playerStates.insert(s);
        for (const Fighter* g : {&escort, &quartermaster}) {
            if (!g->Present()) continue;
            for (const char* s : {"Hit1", "Hit2"})
                if (g->In(s)) guardReactions.insert(g->name + " " + s);
            if (g->health->IsDead && g->In("Dead")) fallen.insert(g->name);
        }
        if (escortDistanceAtFirstHit < 0 && escort.Present() && escort.health->currentHealth < escort.health->MaxHealth)
            escortDistanceAtFirstHit = Flat(escort.Position(), player.GetTransform().GetPosition());
        if (quartermaster.Present() && quartermaster.view->Detect && !quartermasterSawThePlayer) {
            quartermasterSawThePlayer = true;
            seenBeforeHit = quartermaster.health->currentHealth == quartermaster.health->MaxHealth;
            EXPECT_EQ(quartermaster.view->DetectedTarget.Get(), &player.GetTransform());
        }
        if (Active("HUD/Indicators/EnemyDamage")) enemyNumbers.insert(TextAt("HUD/Indicators/EnemyDamage"));
        if (Active("HUD/Indicators/PlayerDamage")) playerNumbers.insert(TextAt("HUD/Indicators/PlayerDamage"));
        if (shake->m_IsShaking) {
            ++shakingFrames;
            shakeMovedTarget |= shake->LookAt->GetLocalPosition() != shake->m_OriginalLocalPosition;
        }
        if (Active("ExitZone") && fallen.size() < 2) exitOpenBeforeBothDown = true;
        if (Time::GetTimeScale() == 0.0f) completedAt = Now();
        if (frame % 15 == 0) Trace(escort, quartermaster);
    }

    // The follower: the player is its target from the start and it came all the way.
    EXPECT_TRUE(escortFollowsAtOnce);
    EXPECT_GT(escortStartDistance, 15.0f);
    EXPECT_GT(escortDistanceAtFirstHit, 0.0f);
    EXPECT_LT(escortDistanceAtFirstHit, 2.5f) << "it came all the way to the player";
    // The combos: the player chained all three attacks; each guard reacted to
    // the hits, the punches' and the kick's reactions were both seen, the HUD
    // showed both numbers; the camera shook.
    EXPECT_EQ(playerStates, (std::set<std::string>{"Attack1", "Attack2", "Attack3"}));
    std::set<std::string> reactions;
    for (const char* g : {"Escort Guard", "Quartermaster"}) {
        const std::string guard = g;
        EXPECT_TRUE(guardReactions.count(guard + " Hit1") || guardReactions.count(guard + " Hit2")) << g;
        for (const char* r : {"Hit1", "Hit2"})
            if (guardReactions.count(guard + " " + r)) reactions.insert(r);
    }
    EXPECT_EQ(reactions, (std::set<std::string>{"Hit1", "Hit2"}));
    EXPECT_TRUE(enemyNumbers.count("-15") && enemyNumbers.count("-25")) << enemyNumbers.size();
    EXPECT_FALSE(playerNumbers.empty()) << "the guards hit back";
    EXPECT_GT(shakingFrames, 10);
    EXPECT_TRUE(shakeMovedTarget);
    EXPECT_FALSE(shake->m_IsShaking);
    // The quartermaster came because he saw the player, not because he was hit.
    EXPECT_TRUE(quartermasterSawThePlayer);
    EXPECT_TRUE(seenBeforeHit);
    // Both fell; only then did the way out open; the player survived.
    EXPECT_EQ(fallen, (std::set<std::string>{"Escort Guard", "Quartermaster"}));
    EXPECT_FALSE(escort.Present()) << "a beaten guard's body is removed";
    EXPECT_EQ(tasks->Count(), 2);
    EXPECT_FALSE(exitOpenBeforeBothDown);
    EXPECT_FALSE(playerHealth->IsDead);
    EXPECT_LT(playerHealth->currentHealth, playerHealth->MaxHealth);

    // Completed in the exit passage, a second after stepping into the zone.
    ASSERT_GT(completedAt, 0.0) << "the activity never completed";
    const Vector3 end = player.GetTransform().GetPosition();
    EXPECT_GT(end.z, 12.0f);
    EXPECT_GT(end.x, 3.0f);
    EXPECT_LT(end.x, 6.0f);
    EXPECT_FALSE(Active("ExitZone")) << "the zone completes once";
    EXPECT_TRUE(Active("HUD/CompletePanel"));
    EXPECT_TRUE(Active("HUD/CompletePanel/NextButton"));
    EXPECT_EQ(TextAt("HUD/CompletePanel/Reward"), "X" + std::to_string(kReward));
    EXPECT_TRUE(world.log().Has("Activity3"));
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();

    // The timeline presses Next: the escape is the saved activity and
    // unlocked, and the reward is banked.
    for (int frame = 0; frame < 3 * 60 && !timeline->Finished(); ++frame) world.Frame();
    EXPECT_TRUE(timeline->Finished());
    EXPECT_EQ(timeline->FailedClicks(), 0);
    EXPECT_EQ(Time::GetTimeScale(), 1.0f) << "Next reloads the gameplay scene";
    auto saved = game::SaveLoadData::LoadData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Activity, kArmory + 1);
    EXPECT_EQ(saved->UnlockActivity, kArmory + 1);
    ASSERT_TRUE(saved->m_PlayerData);
    EXPECT_EQ(saved->m_PlayerData->PlayerCoins, kStartCoins + kReward);
}

TEST_P(Armory, APlayerWhoDoesNotFightBackFailsOnceAndRestartReplaysTheLevel) {
    auto timeline = Install("ArmoryLose.json");
    ASSERT_TRUE(timeline);
    SceneObject* player = &Player();
    Fighter escort = Fighter::Find("Escort Guard");
    ASSERT_TRUE(escort.Complete());
    auto* activity = Engine::Current().FindSceneObject("Activities/FightOut")->GetComponent<game::Activity>();
    ASSERT_NE(activity, nullptr);
    int failed = 0;
    activity->OnFailed.AddListener([&] { ++failed; });
    for (int frame = 0; frame < 40 * 60 && failed == 0; ++frame) world.Frame();
    ASSERT_EQ(failed, 1) << "beaten within 40 seconds";
    EXPECT_TRUE(player->GetComponent<game::CharacterHealth>()->IsDead);
    ASSERT_TRUE(escort.Present());
    EXPECT_FALSE(escort.health->IsDead);
    EXPECT_LT(Flat(escort.Position(), player->GetTransform().GetPosition()), 3.0f) << "the follower did it";
    EXPECT_TRUE(Active("HUD/FailedPanel"));
    EXPECT_FALSE(Active("HUD/CompletePanel"));
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    world.Seconds(1.5);
    EXPECT_EQ(failed, 1) << "the failure is reported once";
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();

    // The timeline presses Restart: "Main" again, the same level from its start.
    world.log().Clear();
    for (int frame = 0; frame < 5 * 60 && !timeline->Finished(); ++frame) world.Frame();
    ASSERT_TRUE(timeline->Finished());
    EXPECT_EQ(timeline->FailedClicks(), 0);
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    world.Seconds(0.5);
    ASSERT_TRUE(WaitForLevel());
    world.Frames(10);
    EXPECT_TRUE(world.log().Has("Activity3"));
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, kArmory) << "a restart does not advance";
    EXPECT_FALSE(Active("HUD/FailedPanel"));
    player = &Player();
    EXPECT_NEAR(Flat(player->GetTransform().GetPosition(), kStart), 0.0f, 1e-3f);
    auto* health = player->GetComponent<game::CharacterHealth>();
    EXPECT_FALSE(health->IsDead);
    EXPECT_EQ(health->currentHealth, health->MaxHealth);
    Fighter again = Fighter::Find("Escort Guard");
    ASSERT_TRUE(again.Complete() && again.brain);
    EXPECT_FALSE(again.health->IsDead);
    EXPECT_EQ(again.brain->target.Get(), &player->GetTransform()) << "and follows the player again";
    EXPECT_GT(Flat(again.Position(), kStart), 15.0f);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << Log();
}

INSTANTIATE_TEST_SUITE_P(StartFrames, Armory, ::testing::Range(0, 6));
