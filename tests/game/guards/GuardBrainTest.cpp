// Guard brains: patrol order and waits, chasing and attacking the player,
// the takedown from behind, and bad scene input.
#include <gtest/gtest.h>

#include "GuardScenes.h"
#include "game/core/UIManager.h"
#include "game/guards/AIWaypoints.h"
#include "game/guards/StealthKill.h"
#include "game/guards/WaypointPatrolTimer.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

using namespace guardtest;

namespace {

// Builds small scenes as JSON text, loads one into a TestWorld per test, steps simulated frames or
// seconds, then compares component state and log counts. Scene text comes from the helpers here
// and in GuardScenes.h, and On looks components up by object path in the current engine, so
// lookups have to follow the load. The patrol tests watch the waypoint index and the Stay flag,
// the brain tests the guard's target and position. The takedown tests share a fixture that caches
// pointers into its loaded scene and drive the button's onClick directly.
std::string Waypoint(const std::string& name, const std::string& position, const std::string& timer) {
    std::string s = R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [)";
    // The timer text goes in unquoted, so it must be a JSON number such as 1.0; without one the
    // waypoint has an empty component list.
    if (!timer.empty()) s += R"({"type": "WaypointPatrolTimer", "waitTimer": )" + timer + "}";
    return s + "]}";
}

// A patrolling guard at the origin (looking away from the player, who stays far behind).
std::string PatrolLevel(const std::string& route, const std::string& waypoints) {
    // The route goes inside the brackets as quoted, comma-separated names. The comma before the
    // waypoints is added only when there are some, because an empty entry would break the JSON. An
    // empty targetMask leaves the guard's view no layer to look for, so nothing draws it off its
    // route.
    return Scene(RootObject() + "," + PlayerObject("[0, 0, -15]") + (waypoints.empty() ? "" : "," + waypoints) + R"(,
        {"name": "Route", "components": [{"type": "WayPointGenerator", "waypoints": [)" + route + R"(]}]},)" +
                 GuardObject("Guard", "[0, 0, 0]", R"({"": {"AIWaypoints": {"Waypoints": "Route"}, "FieldOfView": {"targetMask": []}}})"));
}

TEST(GuardPatrol, WalksTheRouteInOrderWaitingAtEachWaypointAndWrapsAround) {
    testsupport::TestWorld world;
    // W0 is 1 m from the guard, W1 8 m past it, W2 6 m to the side, and W0 10 m back from W2, so
    // the later legs have to be walked.
    world.Load(PatrolLevel(R"("W0", "W1", "W2")",
                           Waypoint("W0", "[0, 0, 1]", "1.0") + "," + Waypoint("W1", "[0, 0, 9]", "0.5") + "," +
                               Waypoint("W2", "[6, 0, 9]", "0.5")));
    auto* patrol = On<game::AIWaypoints>("Guard");
    auto* brain = On<game::AIController>("Guard");
    world.Frames(2);
    // W0 is within the stopping distance: reached at once, the guard waits its 1 s there.
    EXPECT_TRUE(patrol->Stay);
    EXPECT_EQ(patrol->currentwaypoint, 0);
    // About 0.83 s have passed here, short of the 1 s wait; the 0.4 s below takes it to about 1.23
    // s, so the index must move in between.
    world.Seconds(0.8);
    EXPECT_EQ(patrol->currentwaypoint, 0);
    world.Seconds(0.4);
    EXPECT_EQ(patrol->currentwaypoint, 1);
    // Gives the brain time to take over the new waypoint before its target is compared.
    world.Frames(2);
    EXPECT_EQ(brain->target.Get(), &On<game::WaypointPatrolTimer>("W1")->GetTransform());

    // Walks (patrol speed) and arrives within 2 m of each waypoint in turn, then back to the first.
    std::vector<int> visited;
    // The peak of the animator's Forward parameter: above 0.3 shows that the guard really walked,
    // below 0.55 that it did not run.
    float maxForward = 0.0f;
    // At most 40 s at 60 frames a second, so a stuck guard fails the comparison below instead of
    // hanging the test.
    for (int i = 0; i < 60 * 40 && visited.size() < 3; ++i) {
        world.Frame();
        maxForward = std::max(maxForward, On<platform::Animator>("Guard")->GetFloat("Forward"));
        // Stay holds for many frames, so an index is stored only when it differs from the last
        // one: a 0.5 s wait at W1 adds a single 1.
        if (patrol->Stay && (visited.empty() || visited.back() != patrol->currentwaypoint)) {
            EXPECT_LE(patrol->distance, 2.0f);
            visited.push_back(patrol->currentwaypoint);
        }
    }
    // The first stop at W0 was over before the loop began, so the list starts with 1 and its
    // closing 0 shows the wrap.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 0}));
    EXPECT_GT(maxForward, 0.3f);
    EXPECT_LT(maxForward, 0.55f);
}

TEST(GuardPatrol, ARouteWithoutWaypointsIsSkippedWithOneWarning) {
    testsupport::TestWorld world;
    world.Load(PatrolLevel("", ""));
    world.Seconds(1.0);
    // One second is many frames, so a warning repeated per frame would push the count above one.
    EXPECT_EQ(world.log().CountContaining("has no patrol route with waypoints"), 1u);
    const platform::Vector3 p = On<platform::Animator>("Guard")->GetTransform().GetPosition();
    // Height is left out, so settling onto the floor does not count as walking off.
    EXPECT_LT(glm::length(platform::Vector2(p.x, p.z)), 0.05f);
}

TEST(GuardPatrol, AWaypointWithoutATimerWaitsTheDefaultWithOneWarning) {
    testsupport::TestWorld world;
    // Both waypoints lie within the 2 m arrival distance of the start, so the times below measure
    // the wait and no walking.
    world.Load(PatrolLevel(R"("W0", "W1")", Waypoint("W0", "[0, 0, 1]", "") + "," + Waypoint("W1", "[0, 0, 1.5]", "")));
    auto* patrol = On<game::AIWaypoints>("Guard");
    // The two steps, to 1.9 s and then 2.1 s, bracket a default wait of 2 s.
    world.Seconds(1.9);
    EXPECT_EQ(patrol->currentwaypoint, 0);
    world.Seconds(0.2);
    EXPECT_EQ(patrol->currentwaypoint, 1);
    world.Seconds(2.2);
    // By 4.3 s the guard has also waited at W1, which has no timer either, and the count must
    // still be one.
    EXPECT_EQ(world.log().CountContaining("has no WaypointPatrolTimer"), 1u);
}

TEST(GuardBrain, AGuardWithoutAnAgentWarnsOnceAndStands) {
    testsupport::TestWorld world;
    // Written out instead of taken from the template so that the NavigationAgent can be left out.
    // The player stands 4 m ahead on a layer in the targetMask.
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, 4]") + R"(,
        {"name": "Guard", "layer": "Enemy", "components": [
          {"type": "PhysicsBody"}, {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8},
          {"type": "Animator", "controller": "Guard"}, {"type": "AIGroundMechanics", "GroundMask": ["Ground"]},
          {"type": "AIController"}, {"type": "FieldOfView", "Detect": false, "targetMask": ["Player"]},
          {"type": "CharacterHealth"}, {"type": "CombatMechanics"}]})"));
    world.Seconds(2.0);
    EXPECT_EQ(world.log().CountContaining("has no NavigationAgent"), 1u);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    const platform::Vector3 p = On<platform::Animator>("Guard")->GetTransform().GetPosition();
    EXPECT_LT(glm::length(platform::Vector2(p.x, p.z)), 0.05f);
}

TEST(GuardBrain, ChasesTheSeenPlayerAndAttacksOnArrival) {
    testsupport::TestWorld world;
    world.Load(Scene(RootObject() + "," + PlayerObject("[0, 0, 8]") + "," +
                     GuardObject("Guard", "[0, 0, 0]", R"({"": {"AIController": {"UseWayPoints": false}}})")));
    auto* brain = On<game::AIController>("Guard");
    auto* combat = On<game::CombatMechanics>("Guard");
    bool attacked = false;
    // Stops on the first frame that plays or enters Attack1, so the checks below see the moment of
    // arrival; 15 s is the limit.
    for (int i = 0; i < 60 * 15 && !attacked; ++i) {
        world.Frame();
        attacked = InOrEntering("Guard", "Attack1");
    }
    EXPECT_TRUE(attacked);
    EXPECT_EQ(brain->target.Get(), &On<platform::Animator>("Player")->GetTransform());
    EXPECT_FLOAT_EQ(brain->MovementSpeed, 1.0f);
    EXPECT_TRUE(combat->AttackInput);
    const float gap = glm::distance(On<platform::Animator>("Guard")->GetTransform().GetPosition(),
                                    On<platform::Animator>("Player")->GetTransform().GetPosition());
    // They started 8 m apart and the player is never moved, so the guard must have closed the
    // distance.
    EXPECT_LT(gap, 3.0f);
}

// Holds a scene where the guard neither patrols nor looks for anyone, so its state changes only
// through the takedown. The raw pointers belong to the loaded scene and are usable only while
// world keeps it.
class Takedown : public ::testing::Test {
protected:
    void SetUp() override {
        world.Load(Scene(RootObject() + "," + HudObject() + "," +
                         PlayerObject("[-6, 0, -6]", "", R"({"type": "ControllerInputManager"},)") + "," +
                         GuardObject("Guard", "[2, 0, 1]", R"({"": {"AIController": {"UseWayPoints": false}, "FieldOfView": {"targetMask": []}}})",
                                     "[0, 90, 0]")));
        world.Frames(2);
        player = On<platform::Animator>("Player");
        button = On<platform::Button>("Canvas/StealthKill");
        health = On<game::CharacterHealth>("Guard");
        // A fatal failure in SetUp keeps the test body from running, so the tests use button
        // without checking it.
        ASSERT_NE(button, nullptr);
    }
    // Just behind the guard (it faces +x): inside its takedown zone.
    void StepBehind() {
        // The guard stands at x = 2, so x = 1 is one metre behind its back. The player is placed
        // rather than walked, and the frames after it let the zone notice him.
        player->GetTransform().SetPosition({2 - 1.0f, 0, 1});
        world.Frames(3);
    }
    testsupport::TestWorld world;
    platform::Animator* player = nullptr;
    platform::Button* button = nullptr;
    game::CharacterHealth* health = nullptr;
};

TEST_F(Takedown, StandingInTheZoneOffersNothingCrouchingOffersTheButtonLeavingWithdrawsIt) {
    StepBehind();
    EXPECT_FALSE(button->GetSceneObject().ActiveSelf());
    player->SetBool("Crouch", true);
    world.Frames(3);
    EXPECT_TRUE(button->GetSceneObject().ActiveSelf());
    player->SetBool("Crouch", false);  // standing up inside keeps the offer
    world.Frames(3);
    EXPECT_TRUE(button->GetSceneObject().ActiveSelf());
    player->GetTransform().SetPosition({-6, 0, -6});
    world.Frames(3);
    EXPECT_FALSE(button->GetSceneObject().ActiveSelf());
}

TEST_F(Takedown, StayingInTheZoneKeepsOneActionOnTheButtonAndAClearedButtonGetsItBack) {
    StepBehind();
    player->SetBool("Crouch", true);
    // Half a second in the zone: a listener added anew per frame would show up as a count near 30.
    world.Frames(30);
    ASSERT_TRUE(button->GetSceneObject().ActiveSelf());
    EXPECT_EQ(button->onClick.RuntimeCount(), 1u);
    button->onClick.RemoveAllListeners();  // something else took the button meanwhile
    world.Frames(3);
    EXPECT_EQ(button->onClick.RuntimeCount(), 1u);
    // Proves that the restored listener is the takedown itself and not just something that brings
    // the count to one.
    button->onClick.Invoke();
    EXPECT_TRUE(health->IsDead);
}

TEST_F(Takedown, PressingAlignsBothPlaysThePairStopsAndKillsTheGuardAndItsDeathEventFollowsFiveSecondsLater) {
    int deaths = 0;
    // IsDead turns true at the press but this event comes later, so the two are checked
    // separately.
    health->OnDead.AddListener([&] { ++deaths; });
    StepBehind();
    player->SetBool("Crouch", true);
    world.Frames(3);
    ASSERT_TRUE(button->GetSceneObject().ActiveSelf());
    // No frame runs between this call and the checks up to the focus check, so those effects must
    // happen inside the press itself.
    button->onClick.Invoke();

    auto& guard = On<platform::Animator>("Guard")->GetTransform();
    EXPECT_TRUE(health->IsDead);
    EXPECT_TRUE(On<game::AIController>("Guard")->Stop);
    EXPECT_FALSE(button->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(guard.Find("TakedownZone")->GetSceneObject().ActiveSelf());
    // The offset matches playerPos in the player's StealthKill entry. The guard's 90 degree yaw
    // turns (0, 0, -0.8) into (-0.8, 0, 0), so from (2, 0, 1) the player belongs at about (1.2, 0,
    // 1).
    const platform::Vector3 expected = guard.GetPosition() + guard.GetRotation() * platform::Vector3(0, 0, -0.8f);
    EXPECT_NEAR(glm::distance(player->GetTransform().GetPosition(), expected), 0.0f, 1e-4f);
    EXPECT_NEAR(platform::Angle(player->GetTransform().GetRotation(), guard.GetRotation()), 0.0f, 0.01f);
    EXPECT_TRUE(game::UIManager::Instance()->IsFocus());

    world.Frames(2);
    EXPECT_TRUE(InOrEntering("Guard", "NeckBreakVictim"));
    EXPECT_TRUE(InOrEntering("Player", "NeckBreakAttacker"));
    // With the two frames above this reaches about 4.83 s, just before the event; the next 0.3 s
    // passes the five-second mark.
    world.Seconds(4.8);
    EXPECT_EQ(deaths, 0);
    world.Seconds(0.3);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(game::UIManager::Instance()->IsFocus());
    world.Seconds(2.0);
    EXPECT_NE(platform::Engine::Current().FindSceneObject("Guard"), nullptr);  // not removed like a death by damage
}

}  // namespace
