// Agents on the crowd: reaching a target, stopping, warping, standing when
// disabled or stopped, and standing (with one warning) on bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "NavigationTestLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Distance on the ground plane only. Height is left out because the mesh surface may lie a little
// above or below the real floor.
float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

class NavigationAgentTest : public ::testing::Test {
protected:
    // Loads the wall level with one walker whose component fields are given as raw JSON members.
    // The checks are EXPECT, not ASSERT, because a fatal assertion can only be used in a function
    // that returns void.
    NavigationAgent& LoadWalker(const std::string& fields = "\"speed\": 3, \"stoppingDistance\": 1") {
        scene_ = world_.Load(navtest::WallLevel(navtest::Walker(fields)));
        EXPECT_NE(scene_, nullptr);
        auto* a = world_.engine().FindSceneObject("Walker")->GetComponent<NavigationAgent>();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    // Looks the object up by name on each call, so it gives the position after the latest frame.
    Vector3 At() { return world_.engine().FindSceneObject("Walker")->GetTransform().GetPosition(); }
    testsupport::TestWorld world_;
    Scene* scene_ = nullptr;
};

TEST_F(NavigationAgentTest, ReachesTheTargetRoundTheWallAndStopsWithinStoppingDistance) {
    NavigationAgent& agent = LoadWalker();
    const Vector3 goal(0, 0, 5);
    agent.SetTarget(goal);
    // Setting a target only asks for a path. It is still pending here because no frame has run
    // since.
    EXPECT_TRUE(agent.IsPathPending());
    world_.Frame();
    EXPECT_TRUE(agent.IsOnMesh());
    // Starting at infinity keeps the first reading from counting as a rise.
    float last = kInfinity;
    int rises = 0;
    float widest = 0.0f;
    // Twelve seconds at 60 frames a second. At speed 3 that is time for up to 36 m, more than the
    // way round the wall needs.
    for (int i = 0; i < 60 * 12; ++i) {
        world_.Frame();
        widest = std::max(widest, std::abs(At().x));
        if (agent.PathStatus() == NavigationPathStatus::Complete) {
            // Allow the tiny wobble of steering round a corner.
            if (agent.RemainingDistance() > last + 0.05f) ++rises;
            last = agent.RemainingDistance();
        }
    }
    EXPECT_EQ(rises, 0) << "the remaining distance only goes down";
    EXPECT_GT(widest, 6.0f) << "walked round the wall's end";
    EXPECT_EQ(agent.PathStatus(), NavigationPathStatus::Complete);
    EXPECT_LE(agent.RemainingDistance(), 1.0f);
    EXPECT_LE(Flat(At(), goal), 1.0f + 0.1f);
    EXPECT_GT(Flat(At(), goal), 0.3f) << "stopped at the stopping distance, not on the target";
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    // The wanted velocity is exactly zero once the agent has arrived, while the actual velocity
    // above may still have a small remainder.
    EXPECT_EQ(glm::length(agent.DesiredVelocity()), 0.0f);
}

TEST_F(NavigationAgentTest, DesiredVelocityPointsAlongThePathAtTheAgentsSpeed) {
    // The high acceleration brings the agent to full speed well within the 30 frames. At speed 1
    // it covers at most half a metre in that time, so it is still on its way when measured.
    NavigationAgent& agent = LoadWalker("\"speed\": 1, \"acceleration\": 100");
    agent.SetTarget(Vector3(-8, 0, -5));
    world_.Frames(30);
    const Vector3 v = agent.DesiredVelocity();
    EXPECT_NEAR(glm::length(v), 1.0f, 0.05f);
    EXPECT_LT(v.x, -0.95f);
    // Nothing stands between the agent and this target, so the path is one straight line and its
    // remaining length equals the flat distance.
    EXPECT_NEAR(agent.RemainingDistance(), Flat(At(), Vector3(-8, 0, -5)), 0.05f);
}

TEST_F(NavigationAgentTest, TurnsItsObjectOnlyWhenAsked) {
    NavigationAgent& agent = LoadWalker("\"turnsObject\": false");
    agent.SetTarget(Vector3(8, 0, -5));
    world_.Frames(60);
    EXPECT_GT(At().x, 1.0f) << "moves its object";
    EXPECT_NEAR(agent.GetTransform().GetEulerAngles().y, 0.0f, 1e-3f) << "does not turn it";
    // The flag is changed on the running agent and must take effect without a new target or a
    // reload. Fifteen frames are a quarter of a second, which at 120 degrees a second makes 30
    // degrees.
    agent.turnsObject = true;
    world_.Frames(15);
    EXPECT_NEAR(agent.GetTransform().GetEulerAngles().y, 30.0f, 2.5f) << "at 120 degrees a second";
    // With the 15 frames before, this makes a full second, enough for 120 degrees. The turn to 90
    // is therefore finished, and the check also shows that it does not overshoot.
    world_.Frames(45);
    EXPECT_NEAR(agent.GetTransform().GetEulerAngles().y, 90.0f, 5.0f) << "faces +X (its path bends a little)";
}

TEST_F(NavigationAgentTest, FollowsItsObjectMovedFromOutsideAndWarps) {
    NavigationAgent& agent = LoadWalker("\"movesObject\": true");
    world_.Frame();
    // A small outside move (a body carried by animation): the agent goes with it.
    agent.GetTransform().SetPosition(Vector3(1, 0, -5));
    world_.Frame();
    // One frame is enough for the simulated position to take over the outside move. If the agent
    // ignored it, it would pull its object back to the old place.
    EXPECT_NEAR(agent.SimulatedPosition().x, 1.0f, 0.01f);
    // A warp: the agent and its object are there at once, and it still heads for its target.
    agent.SetTarget(Vector3(-8, 0, 8));
    world_.Frames(5);
    // The target was set before the warp and is not set again, so the walk that follows shows that
    // a warp keeps it. Both positions are compared before another frame runs.
    ASSERT_TRUE(agent.Warp(Vector3(-8, 0, 3)));
    EXPECT_NEAR(Flat(At(), Vector3(-8, 0, 3)), 0.0f, 0.01f);
    EXPECT_NEAR(Flat(agent.SimulatedPosition(), Vector3(-8, 0, 3)), 0.0f, 0.01f);
    world_.Frames(60 * 4);
    EXPECT_LT(Flat(At(), Vector3(-8, 0, 8)), 1.1f);
    EXPECT_FALSE(agent.Warp(Vector3(300, 0, 300))) << "nowhere near the mesh";
}

TEST_F(NavigationAgentTest, StoppedOrDisabledAgentsStand) {
    NavigationAgent& agent = LoadWalker();
    agent.SetTarget(Vector3(8, 0, -5));
    world_.Frames(20);
    agent.stopped = true;
    world_.Frame();
    // Taken one frame after the stop and compared exactly below, so leftover speed that let the
    // agent slide on would fail the test.
    const Vector3 held = At();
    world_.Frames(60);
    EXPECT_EQ(At(), held) << "stopped: stands at once";
    EXPECT_EQ(glm::length(agent.DesiredVelocity()), 0.0f);
    // Stopping is a pause: the target stays, and clearing the flag is all it takes to walk on.
    EXPECT_TRUE(agent.HasTarget());
    agent.stopped = false;
    world_.Frames(20);
    // Twenty frames are a third of a second, at most 1 m at speed 3. The 0.2 m asked for leaves
    // room for speeding up from rest.
    EXPECT_GT(At().x, held.x + 0.2f) << "walks on along the kept path";

    agent.SetEnabled(false);
    // Read straight after disabling, with no frame between, so the agent must hold from that
    // moment.
    const Vector3 parked = At();
    world_.Frames(60);
    EXPECT_EQ(At(), parked) << "disabled: stands";
    // A disabled agent is also taken out of the crowd, and must be added again when enabled, with
    // its target still known.
    EXPECT_EQ(NavigationWorld::Of(world_.engine()).AgentCount(), 0u);
    agent.SetEnabled(true);
    world_.Frames(60 * 4);
    EXPECT_LT(Flat(At(), Vector3(8, 0, -5)), 1.1f) << "enabled again: goes on to its target";
}

TEST_F(NavigationAgentTest, TargetOffTheMeshGoesToTheNearestPointWithOneWarning) {
    NavigationAgent& agent = LoadWalker("\"speed\": 4");
    for (int i = 0; i < 60 * 5; ++i) {
        // The target moves between x = 30.00 and 30.06, so nearly every call brings a new
        // position. The warning must be tied to the condition and not to the exact target, or 300
        // frames would log it many times.
        agent.SetTarget(Vector3(30.0f + 0.01f * (i % 7), 0, -5));  // set every frame, moving a little
        world_.Frame();
    }
    // The floor ends at x = 10 and the mesh stops an agent radius of 0.4 short of it, which gives
    // 9.6.
    EXPECT_NEAR(agent.TargetOnMesh().x, 9.6f, 0.25f);
    EXPECT_LT(Flat(At(), Vector3(9.6f, 0, -5)), 1.2f);
    EXPECT_EQ(world_.log().CountContaining("is off the navigation mesh"), 1u);

    // This far out no mesh point is near enough to stand in for the target, so there is no path at
    // all. It has a warning of its own, counted apart from the first.
    agent.SetTarget(Vector3(500, 0, 500));
    world_.Frames(120);
    EXPECT_EQ(agent.PathStatus(), NavigationPathStatus::Invalid);
    EXPECT_EQ(agent.RemainingDistance(), kInfinity);
    EXPECT_EQ(world_.log().CountContaining("is too far from the navigation mesh"), 1u);
}

TEST_F(NavigationAgentTest, AgentPlacedFarFromTheMeshStandsWithOneWarning) {
    scene_ = world_.Load(navtest::WallLevel(navtest::Walker("", "[0, 40, 0]")));
    auto* agent = world_.engine().FindSceneObject("Walker")->GetComponent<NavigationAgent>();
    agent->SetTarget(Vector3(5, 0, 5));
    world_.Frames(120);
    EXPECT_FALSE(agent->IsOnMesh());
    // Exact equality: an agent that has no place on the mesh must not move its object at all, not
    // even down towards the floor.
    EXPECT_EQ(agent->GetTransform().GetPosition(), Vector3(0, 40, 0));
    EXPECT_EQ(world_.log().CountContaining("is not on the navigation mesh"), 1u);
    agent->Warp(Vector3(0, 0, -5));
    world_.Frames(2);
    EXPECT_TRUE(agent->IsOnMesh()) << "placed once moved onto the mesh";
}

TEST(NavigationAgentScene, SceneWithoutStaticGeometryWarnsOnceAndTheAgentStands) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "Walker", "position": [1, 0, 2],
        "components": [{"type": "NavigationAgent"}]}]})", "Empty");
    auto* agent = world.engine().FindSceneObject("Walker")->GetComponent<NavigationAgent>();
    agent->SetTarget(Vector3(5, 0, 5));
    // Five seconds of frames with a target set give a warning that repeats, or a retry that logs,
    // plenty of chances to show up.
    world.Frames(300);
    EXPECT_EQ(agent->GetTransform().GetPosition(), Vector3(1, 0, 2));
    EXPECT_EQ(agent->PathStatus(), NavigationPathStatus::Invalid);
    EXPECT_EQ(agent->RemainingDistance(), kInfinity);
    EXPECT_EQ(glm::length(agent->DesiredVelocity()), 0.0f);
    EXPECT_EQ(world.log().CountContaining("has no static geometry to walk on"), 1u);
    // Counts lines of every kind, so this also fails if some other message joins the expected
    // warning.
    EXPECT_EQ(world.log().Lines().size(), 1u) << "nothing logged per frame";
}

TEST(NavigationAgentScene, ManyAgentsShareOneCrowdThatGrows) {
    testsupport::TestWorld world;
    std::string agents;
    for (int i = 0; i < 70; ++i) {
        // Ten agents to a row, 2 m apart, and seven rows 1 m apart from z = -9 to -3. Agent 37,
        // for example, starts at x = -9 + 7 * 2 = 5 and z = -9 + 3 = -6.
        const std::string at = "[" + std::to_string(-9 + (i % 10) * 2) + ", 0, " + std::to_string(-9 + i / 10) + "]";
        agents += navtest::Walker("\"speed\": 3.5", at.c_str());
        // Gives the agent just added its own name. The search text includes both quotes, 8
        // characters in all, so names already numbered, such as "Walker3", do not match.
        agents.replace(agents.rfind("\"Walker\""), 8, "\"Walker" + std::to_string(i) + "\"");
    }
    world.Load(navtest::WallLevel(agents));
    auto all = world.engine().FindAll<NavigationAgent>();
    ASSERT_EQ(all.size(), 70u);
    // Each to the mirror of its start across the wall.
    for (auto* a : all) {
        const Vector3 p = a->GetTransform().GetPosition();
        // The wall lies along z = 0, so changing the sign of z sends every agent to the other
        // side, and the whole crowd has to squeeze past its ends.
        a->SetTarget(Vector3(p.x, 0, -p.z));
    }
    world.Frames(60 * 20);
    int arrived = 0;
    for (auto* a : all) {
        EXPECT_TRUE(a->IsOnMesh());
        // The limit is wide because agents near their targets can keep each other from standing
        // exactly on them.
        if (Flat(a->GetTransform().GetPosition(), a->Target()) < 1.5f) ++arrived;
    }
    EXPECT_GE(arrived, 63) << "nine in ten or more got round the wall through the crowd";
}

}  // namespace
