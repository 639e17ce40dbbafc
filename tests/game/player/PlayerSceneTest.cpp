// End to end: the PlayerTest level played headless with the walk timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "PlayerTestSupport.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputTimeline.h"

using namespace platform;

// The level is loaded, a recorded input timeline is installed, and 13 s of frames are played while
// maxima and flags are gathered. Nearly all expectations come after the loop, so they describe the
// run as a whole and not single frames.
TEST(PlayerScene, TheWalkTimelineWalksRunsRollsAndJumpsThePlayerAroundTheLevel) {
    testsupport::TestWorld world;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("PlayerTest", LoadMode::Replace, &problems), nullptr);
    // Each load problem is added as a non-fatal failure, so all of them are listed in one run.
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    std::string error;
    auto timeline = InputTimeline::LoadFile(std::string(TAVREL_SOURCE_DIR) + "/assets/input/PlayerWalk.json", error);
    ASSERT_TRUE(timeline) << error;
    // Installed after the level is in place and before the first frame, so the timeline's clock
    // and the test's frames start together.
    timeline->Install(world.engine());

    playertest::Player p = playertest::Player::Find();
    ASSERT_TRUE(p.go && p.ground && p.animator && p.body);
    const Vector3 start = p.Position();
    float maxForwardWalking = 0.0f, maxForward = 0.0f, maxZ = start.z, maxRise = 0.0f;
    bool rolled = false, airborne = false, onLedge = false;
    for (int frame = 0; frame < 13 * 60; ++frame) {
        world.Frame();
        const double t = world.engine().UnscaledTime();
        const Vector3 pos = p.Position();
        // The window must lie inside the walking part of the timeline; a running frame within it
        // would push the maximum past 0.5.
        if (t > 1.5 && t < 2.9) maxForwardWalking = std::max(maxForwardWalking, p.Forward());
        maxForward = std::max(maxForward, p.Forward());
        maxZ = std::max(maxZ, pos.z);
        maxRise = std::max(maxRise, p.body->GetVelocity().y);
        // These flags latch: one matching frame anywhere in the run sets them for good.
        rolled = rolled || p.InState("Roll");
        airborne = airborne || !p.ground->m_IsGrounded;
        // Both the z range and a height within 5 cm of 1 m are required, so frames lower down on
        // the ramp do not count.
        onLedge = onLedge || (pos.z > 9.5f && pos.z < 14.5f && std::abs(pos.y - 1.0f) < 0.05f);
        // The variable only has to exist, whatever its value. Every 15th frame gives four trace
        // lines per second.
        if (std::getenv("PLAYER_TRACE") && frame % 15 == 0)
            std::printf("t=%.2f pos=(%.2f %.2f %.2f) fwd=%.2f ground=%d state=%s v=(%.2f %.2f %.2f)\n", t, pos.x,
                        pos.y, pos.z, p.Forward(), p.ground->m_IsGrounded,
                        p.InState("Grounded") ? "Grounded" : p.InState("Roll") ? "Roll" : p.InState("Airborne") ? "Air" : "?",
                        p.body->GetVelocity().x, p.body->GetVelocity().y, p.body->GetVelocity().z);
    }
    EXPECT_TRUE(timeline->Finished());
    EXPECT_NEAR(maxForwardWalking, 0.5f, 0.02f) << "walking tops out at half the stick";
    EXPECT_GT(maxForward, 0.95f) << "running reaches full forward";
    EXPECT_TRUE(onLedge) << "the ramp leads up onto the ledge";
    EXPECT_TRUE(rolled);
    EXPECT_TRUE(airborne);
    // Walking up the ramp also gives some upward speed, so the bound is set high enough that only
    // a jump reaches it.
    EXPECT_GT(maxRise, 10.0f) << "a jump took off";
    const Vector3 end = p.Position();
    EXPECT_GT(maxZ, 18.0f) << "the player went up the level to the north wall";
    EXPECT_GT(end.x - start.x, 15.0f) << "then east along it";
    EXPECT_LT(end.z, maxZ - 3.0f) << "and back south";
    EXPECT_TRUE(p.ground->m_IsGrounded) << "ending on the ground";
    EXPECT_LT(std::abs(end.y), 0.01f);
    EXPECT_LT(maxZ, 20.0f) << "the wall held";
    EXPECT_LT(p.Forward(), 0.01f) << "at rest once the stick is released";
    // Clip events reached the sound sets of the template.
    EXPECT_GT(AudioLog::CountPlays("Footstep1") + AudioLog::CountPlays("Footstep2") + AudioLog::CountPlays("Footstep3"), 10u);
    // The count is exact, so a roll that started twice or a clip event that fired again would fail
    // here.
    EXPECT_EQ(AudioLog::CountPlays("RollCloth"), 1u);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}
