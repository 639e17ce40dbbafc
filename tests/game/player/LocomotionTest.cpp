// Player locomotion: the input component's move request and GroundMechanics'
// parameters, ground check, forward probe, jumps, rolls and rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "platform/input/Input.h"

using namespace platform;
using playertest::Level;
using playertest::Player;

namespace {

// One test world at a time: tests that run several cases start each on a
// fresh world (Fresh), which replaces the previous one.
class Locomotion : public ::testing::Test {
protected:
    testsupport::TestWorld& Fresh(double fps = 60.0) {
        // The old world is destroyed before the new one is built. Assigning the new pointer
        // directly would construct the second world while the first still exists. References and
        // Player handles taken from the old world are dead after this call.
        world_.reset();
        world_ = std::make_unique<testsupport::TestWorld>(fps);
        return *world_;
    }
    testsupport::TestWorld& world() { return *world_; }
    // The overrides are JSON text keyed by component type. The extra text is added to the level's
    // objects and so starts with a comma, and the position is a JSON array in text form.
    Player Load(const std::string& overrides = "", const std::string& extra = "",
                const std::string& position = "[0, 0, 0]") {
        world().Load(Level(overrides, extra, position));
        Player p = Player::Find();
        // The helper returns a value, so it can't use an ASSERT macro, which needs a void
        // function. A missing component is reported here, but the test goes on with the incomplete
        // Player.
        EXPECT_TRUE(p.go && p.ground && p.input && p.animator && p.body);
        return p;
    }
    // The axis values stay set over the following frames, so one call holds the stick for as long
    // as the test runs.
    void Stick(float h, float v) {
        Input::SetAxis("Horizontal", h);
        Input::SetAxis("Vertical", v);
    }
    // Tests that call Load directly use this first world at its default frame rate; those with
    // several cases replace it through Fresh.
    std::unique_ptr<testsupport::TestWorld> world_ = std::make_unique<testsupport::TestWorld>();
};

}  // namespace

TEST_F(Locomotion, WalkingHalvesTheMoveVectorAndRunningPassesItOn) {
    struct Case {
        bool walk;
        float stick;
        float forward;
    };
    // Walking scales by one half whatever the stick: 1.0 becomes 0.5 and 0.6 becomes 0.3, so it is
    // a factor and not a cap at 0.5.
    const Case cases[] = {{false, 1.0f, 1.0f}, {true, 1.0f, 0.5f}, {false, 0.6f, 0.6f}, {true, 0.6f, 0.3f}};
    float runDistance = 0.0f, walkDistance = 0.0f;
    for (const Case& c : cases) {
        testsupport::TestWorld& w = Fresh();
        w.Load(Level());
        Player p = Player::Find();
        w.Frame();
        if (c.walk) Input::PressButton("Run");  // the run toggle starts on
        Input::SetAxis("Vertical", c.stick);
        w.Seconds(1.5);
        EXPECT_EQ(p.input->m_Run, !c.walk);
        // This is the request, which has no damping. The animator parameter below trails it, which
        // is why the run lasts 1.5 s and the second check has a tolerance.
        EXPECT_FLOAT_EQ(p.ground->m_ForwardAmount, c.forward) << "walk " << c.walk << " stick " << c.stick;
        EXPECT_NEAR(p.Forward(), c.forward, 0.01f) << "the damped parameter settles on the request";
        // Only the two full-stick cases are compared, so the 0.6 cases leave the distances alone.
        if (c.stick == 1.0f) (c.walk ? walkDistance : runDistance) = p.Position().z;
    }
    EXPECT_GT(runDistance, 2.0f * walkDistance) << "running covers ground faster than walking";
    // Without this lower bound the comparison above would also pass if walking did not move the
    // character at all.
    EXPECT_GT(walkDistance, 1.0f);
}

TEST_F(Locomotion, TheRunButtonTogglesBetweenRunningAndWalking) {
    Player p = Load();
    Stick(0.0f, 1.0f);
    world().Frame();
    // Running is on at the start, so the first press selects walking and the second brings running
    // back. The second after each press lets the damped parameter settle.
    Input::PressButton("Run");
    world().Seconds(1.0);
    EXPECT_NEAR(p.Forward(), 0.5f, 0.01f);
    Input::PressButton("Run");
    world().Seconds(1.0);
    EXPECT_NEAR(p.Forward(), 1.0f, 0.01f);
}

TEST_F(Locomotion, TheCrouchButtonTogglesTheCrouchFlagThatLocomotionWritesToTheAnimator) {
    Player p = Load();
    world().Frame();
    EXPECT_FALSE(p.animator->GetBool("Crouch"));
    Input::PressButton("Crouch");
    world().Frame();
    EXPECT_TRUE(p.input->m_Crouch);
    EXPECT_TRUE(p.animator->GetBool("Crouch"));
    world().Frames(30);
    EXPECT_TRUE(p.animator->GetBool("Crouch")) << "held until pressed again";
    p.input->CanControl = false;
    Input::PressButton("Crouch");
    world().Frame();
    EXPECT_TRUE(p.input->m_Crouch) << "ignored while control is off";
    p.input->CanControl = true;
    // One press is enough to leave the crouch. Had the press made while control was off been kept
    // for later, the two toggles would cancel out and the flag would still be true.
    Input::PressButton("Crouch");
    world().Frame();
    EXPECT_FALSE(p.animator->GetBool("Crouch"));
}

TEST_F(Locomotion, MovementFollowsTheCameraOnTheGroundPlane) {
    // A camera looking down and to the east: the stick's forward is +x.
    Player p = Load(R"({"ControllerInputManager": {"m_Cam": "Cam"}})",
                    R"(, {"name": "Cam", "position": [-5, 4, 0], "rotation": [30, 90, 0]})");
    Stick(0.0f, 1.0f);
    world().Seconds(2.0);
    // With a pitch of 30 and a yaw of 90 degrees the camera's forward is about (0.87, -0.5, 0).
    // Dropping y alone would leave 0.87, so the 1.0 expected here means the flattened vector is
    // also normalized.
    EXPECT_NEAR(p.input->m_CamForward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.input->m_CamForward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.Yaw(), 90.0f, 1.0f) << "the character turned to the camera's forward";
    EXPECT_GT(p.Position().x, 3.0f);
    // The character starts out facing +z and turns while it moves, so a small drift along z is
    // allowed.
    EXPECT_NEAR(p.Position().z, 0.0f, 0.3f);
}

TEST_F(Locomotion, WithoutACameraTheWarningIsLoggedAndWorldAxesAreUsed) {
    Player p = Load();
    Stick(0.0f, 1.0f);
    world().Seconds(1.0);
    // A whole second of frames has run, so a count of one means the warning is not repeated every
    // frame.
    EXPECT_EQ(world().log().Count("Warning: no main camera found. Third person character needs a Camera tagged "
                                "\"MainCamera\", for camera-relative controls."),
              1u);
    EXPECT_GT(p.Position().z, 1.0f);
    EXPECT_NEAR(p.Position().x, 0.0f, 1e-3f);
}

TEST_F(Locomotion, AnObstacleInForwardMaskStopsForwardMotionButTurningStillWorks) {
    struct Case {
        const char* layer;
        bool blocks;
    };
    // The two cases differ only in the block's layer. Its near face is at z = 1.0 - 0.5 = 0.5,
    // inside the 0.55 m probe, and it spans heights 0 to 1, so the probe at 0.5 m meets it in
    // both.
    for (const Case c : {Case{"Wall", true}, Case{"Default", false}}) {
        testsupport::TestWorld& w = Fresh();
        // A low block just ahead: within the probe (0.55 m at 0.5 m height).
        w.Load(Level("", std::string(R"(, {"name": "Block", "layer": ")") + c.layer +
                             R"(", "position": [0, 0.5, 1.0], "components": [{"type": "BoxCollider", "size": [4, 1, 1]}]})"));
        Player p = Player::Find();
        // The sideways part gives the character a direction to turn to, so turning can be told
        // apart from moving forward.
        Input::SetAxis("Horizontal", 0.5f);
        Input::SetAxis("Vertical", 1.0f);
        w.Frames(3);
        if (c.blocks) {
            EXPECT_FALSE(p.ground->CanMoveForward);
            EXPECT_FALSE(p.animator->GetBool("CanMove"));
            // The request is cut to exactly zero at once, while the damped animator parameter
            // needs the half second below to fade out.
            EXPECT_EQ(p.ground->m_ForwardAmount, 0.0f);
            w.Seconds(0.5);
            EXPECT_LT(p.Forward(), 0.01f);
            EXPECT_GT(p.Yaw(), 20.0f) << "turning in place goes on";
            EXPECT_NEAR(p.Position().z, 0.0f, 0.01f) << "no step toward the obstacle";
        } else {
            EXPECT_TRUE(p.ground->CanMoveForward) << c.layer;
            EXPECT_TRUE(p.animator->GetBool("CanMove"));
            // The block still stands in the character's path, so only the request is checked here
            // and not the distance covered.
            EXPECT_GT(p.ground->m_ForwardAmount, 0.5f);
        }
    }
}

TEST_F(Locomotion, AJumpTakesOffOnlyFromTheGroundedStateWithoutRollOrDash) {
    struct Case {
        const char* name;
        std::function<void(Player&, testsupport::TestWorld&)> before;  // runs, then Jump is pressed
        bool roll;
        bool takesOff;
    };
    // Each case spoils one condition for the take-off. A null function means that nothing happens
    // before the press, and the lambdas run frames of their own so that their change has taken
    // effect when Jump is pressed.
    const std::vector<Case> cases = {
        {"plain jump", nullptr, false, true},
        {"roll in the same frame", nullptr, true, false},
        {"Dash set", [](Player& p, testsupport::TestWorld& w) { p.animator->SetBool("Dash", true); w.Frame(); }, false,
         false},
        {"another state", [](Player& p, testsupport::TestWorld& w) { p.animator->Play("Interact", 0, 0.0f); w.Frames(2); },
         false, false},
        {"airborne",
         [](Player& p, testsupport::TestWorld& w) {
             p.go->GetTransform().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
             w.Frames(3);
         },
         false, false},
    };
    for (const Case& c : cases) {
        testsupport::TestWorld& w = Fresh();
        w.Load(Level());
        Player p = Player::Find();
        w.Frames(5);
        if (c.before) c.before(p, w);
        // The airborne case is already off the ground, so the refused jump is compared with the
        // state before the press and not with a fixed true.
        const bool wasGrounded = p.ground->m_IsGrounded;
        Input::PressButton("Jump");
        if (c.roll) Input::PressButton("Roll");
        w.Frame();
        const float vy = p.body->GetVelocity().y;
        if (c.takesOff) {
            // The speed is read at the end of the take-off frame, before gravity has taken
            // anything off the 12.
            EXPECT_FLOAT_EQ(vy, 12.0f) << c.name;
            EXPECT_FALSE(p.ground->m_IsGrounded);
            EXPECT_EQ(p.ground->m_GroundCheckDistance, 0.0f) << "the ground rays are off on take-off";
            EXPECT_FALSE(HasConstraint(p.body->constraints, PhysicsBodyConstraints::FreezePositionY));
            w.Seconds(0.3);
            // At 12 m/s for 0.3 s the rise would be 3.6 m without gravity, so 1.5 m leaves ample
            // room for the pull downward.
            EXPECT_GT(p.Position().y, 1.5f);
        } else {
            // Only an upper bound fits all refused cases, as the airborne character is falling and
            // has a negative speed.
            EXPECT_LT(vy, 1e-4f) << c.name;
            EXPECT_EQ(p.ground->m_IsGrounded, wasGrounded) << c.name;
            EXPECT_NE(p.ground->m_GroundCheckDistance, 0.0f) << c.name;
        }
        if (c.roll) {
            w.Frame();
            // The roll may still be blending in one frame later, so it counts whether it is the
            // current state or the next one.
            EXPECT_TRUE(p.InState("Roll") || p.animator->NextStateInfo(0).IsName("Roll"))
                << "the roll wins over the jump";
        }
    }
}

TEST_F(Locomotion, ARollNeedsTheGroundAndNoDash) {
    struct Case {
        const char* name;
        std::function<void(Player&, testsupport::TestWorld&)> before;
        bool rolls;
    };
    const std::vector<Case> cases = {
        {"grounded", nullptr, true},
        {"Dash set", [](Player& p, testsupport::TestWorld& w) { p.animator->SetBool("Dash", true); w.Frame(); }, false},
        {"airborne",
         [](Player& p, testsupport::TestWorld& w) {
             // The height keeps the character in the air for the three frames here and for the ten
             // after the press; landing within them would let the roll become legal.
             p.go->GetTransform().SetPosition(Vector3(0.0f, 6.0f, 0.0f));
             w.Frames(3);
         },
         false},
    };
    for (const Case& c : cases) {
        testsupport::TestWorld& w = Fresh();
        w.Load(Level());
        Player p = Player::Find();
        w.Frames(5);
        if (c.before) c.before(p, w);
        Input::PressButton("Roll");
        // InState looks at the state the animator is in, so the ten frames give the transition
        // into Roll time to finish.
        w.Frames(10);
        EXPECT_EQ(p.InState("Roll"), c.rolls) << c.name;
        if (c.rolls) {
            EXPECT_TRUE(p.ground->Dash) << "the roll state raises Dash";
        }
    }
}

TEST_F(Locomotion, TheJumpFrameAlreadyPushesTheCharacterForward) {
    struct Case {
        float push;
    };
    for (const Case c : {Case{5.0f}, Case{0.0f}}) {
        // At 50 frames per second a frame is 0.02 s, the same as the physics step, so the speed
        // gained in one frame can be tied to exactly one step.
        testsupport::TestWorld& w = Fresh(50.0);  // one physics step per frame
        w.Load(Level(R"({"GroundMechanics": {"m_JumpPowerForward": )" + std::to_string(c.push) + "}}"));
        Player p = Player::Find();
        Input::SetAxis("Vertical", 1.0f);
        w.Seconds(1.0);
        Input::PressButton("Jump");
        w.Frame();  // take-off: no step has run since the push was added
        ASSERT_FALSE(p.ground->m_IsGrounded);
        const float before = p.body->GetVelocity().z;
        // The amount is saved on the take-off frame because that frame's push is what the next
        // step applies; the following frame may already hold another value.
        const float forwardAmount = p.ground->m_ForwardAmount;
        w.Frame();  // the step applies the take-off frame's push
        const float gained = p.body->GetVelocity().z - before;
        // With a push of 5, a forward amount of 1 and a 0.02 s step the gain is 5 × 1 × 0.02 = 0.1
        // m/s. The case with a push of 0 shows that nothing else adds forward speed in that frame.
        EXPECT_NEAR(gained, c.push * forwardAmount * w.engine().FixedDeltaTime(), 1e-3f) << "push " << c.push;
    }
}

TEST_F(Locomotion, WithControlOffTheCharacterComesToRestWithoutTurning) {
    Player p = Load();
    Stick(0.6f, 0.8f);
    world().Seconds(1.0);
    ASSERT_GT(p.Forward(), 0.5f);
    p.input->CanControl = false;
    // One frame passes with control off before yaw and height are recorded, so they describe the
    // character after the change has reached it.
    world().Frame();
    const float yaw = p.Yaw();
    const float height = p.Position().y;
    std::vector<float> forward;
    for (int i = 0; i < 60; ++i) {
        // The buttons are pressed again on each frame, so a jump, roll or attack let through on a
        // single frame of the 60 would be caught.
        Input::PressButton("Jump");
        Input::PressButton("Roll");
        Input::PressButton("Fire1");
        world().Frame();
        forward.push_back(p.Forward());
    }
    EXPECT_GT(forward[1], 0.1f) << "the damping slows it down, not a stop";
    // The parameter may only fall or stay level. Together with the bound above on the second
    // sample this describes a gradual fade with no rebound.
    for (std::size_t i = 1; i < forward.size(); ++i) EXPECT_LE(forward[i], forward[i - 1]);
    EXPECT_LT(forward.back(), 0.01f);
    EXPECT_NEAR(p.Yaw(), yaw, 1e-3f);
    EXPECT_NEAR(p.Position().y, height, 0.005f) << "no jump";
    EXPECT_TRUE(p.InState("Grounded")) << "no roll";
    EXPECT_FALSE(p.input->Attack);
    EXPECT_LT(glm::length(p.body->GetVelocity()), 0.05f);
}

TEST_F(Locomotion, WithOneGroundRayHittingAtALedgeTheHeightEasesHalfwayToTheHit) {
    // Standing 5 cm above a block whose edge is 0.1 m ahead: the front ray
    // (0.2 m ahead) misses, the back ray hits the block's top at y = 1.
    Player p = Load(R"({"PhysicsBody": {"constraints": ["FreezeRotation", "FreezePositionY"]}})",
                    R"(, {"name": "Block", "layer": "Ground", "position": [0, 0.5, -4.9], "components": [{"type": "BoxCollider", "size": [4, 1, 10]}]})",
                    "[0, 1.05, 0]");
    // The feet start at y = 1.05 over a block top at 1.0. The override freezes vertical movement
    // in the body, so gravity does not disturb the easing.
    float gap = 0.05f;
    for (int i = 0; i < 10; ++i) {
        world().Frame();
        // At 1/60 s the clamped rate is 15/60 = 0.25, and half of it is 0.125, so each frame keeps
        // 0.875 of the gap: 0.05, 0.04375, 0.0383 and so on, about 0.013 after ten frames.
        gap *= 1.0f - 0.5f * Clamp01(15.0f * world().engine().DeltaTime());
        ASSERT_TRUE(p.ground->m_IsGrounded) << "frame " << i;
        EXPECT_NEAR(p.Position().y - 1.0f, gap, 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(p.ground->BackwardPositon.y, 1.0f, 1e-4f);
    // A ray without a hit reports the character's own position, so averaging it with the other
    // ray's hit aims at the midpoint, which is where the half in the formula above comes from.
    EXPECT_FLOAT_EQ(p.ground->ForwardPosition.z, p.Position().z) << "the missing ray keeps the feet position";
    EXPECT_TRUE(HasConstraint(p.body->constraints, PhysicsBodyConstraints::FreezeRotation | PhysicsBodyConstraints::FreezePositionY));
}

TEST_F(Locomotion, WalkingOffALedgeFallsWithExtraGravityAndLandsAgain) {
    Player p = Load("", R"(, {"name": "Block", "layer": "Ground", "position": [0, 0.5, -4], "components": [{"type": "BoxCollider", "size": [4, 1, 10]}]})",
                    "[0, 1, 0]");
    Stick(0.0f, 1.0f);
    bool fell = false;
    // The block ends at z = -4 + 5 = 1, one metre ahead. The loop stops at the first frame off the
    // ground, so the constraints are checked early in the fall, and 120 frames bound the wait.
    for (int i = 0; i < 120 && !fell; ++i) {
        world().Frame();
        fell = !p.ground->m_IsGrounded;
    }
    ASSERT_TRUE(fell);
    EXPECT_FALSE(HasConstraint(p.body->constraints, PhysicsBodyConstraints::FreezePositionY));
    EXPECT_TRUE(HasConstraint(p.body->constraints, PhysicsBodyConstraints::FreezeRotation));
    // The stick is still held during the fall, so only the height and the ground state are checked
    // after landing. A free fall of 1 m takes about 0.45 s.
    world().Seconds(1.0);
    EXPECT_TRUE(p.ground->m_IsGrounded);
    EXPECT_NEAR(p.Position().y, 0.0f, 0.02f);
    EXPECT_EQ(p.ground->m_GroundCheckDistance, p.ground->m_OrigGroundCheckDistance) << "rays back to full size";
}

TEST_F(Locomotion, WhileRisingTheGroundRaysAreShortAndTheyReturnToFullSizeOnTheWayDown) {
    Player p = Load();
    Input::SetAxis("Vertical", 1.0f);
    world().Seconds(0.5);
    // The foot placement must be at full weight before the jump, otherwise there would be no fade
    // to follow below.
    ASSERT_NEAR(p.ground->m_Grounder->weight, 1.0f, 1e-6f);
    Input::PressButton("Jump");
    world().Frame();
    ASSERT_FALSE(p.ground->m_IsGrounded);
    const float dt = world().engine().DeltaTime();
    bool sawRising = false, sawFalling = false;
    float weight = p.ground->m_Grounder->weight;
    for (int i = 0; i < 120 && !p.ground->m_IsGrounded; ++i) {
        world().Frame();
        // Landing ends the loop before the checks, because they hold only for frames that end in
        // the air.
        if (p.ground->m_IsGrounded) break;
        const float vy = p.body->GetVelocity().y;
        if (vy > 0.0f) {
            sawRising = true;
            // Full-length rays would still reach the ground just left and could mark the character
            // as grounded again during the rise.
            EXPECT_FLOAT_EQ(p.ground->m_GroundCheckDistance, 0.01f) << "frame " << i;
            EXPECT_FLOAT_EQ(p.ground->m_GroundCheckDistanceOffset, 0.01f) << "frame " << i;
            EXPECT_GT(p.animator->GetFloat("JumpHeight"), 0.0f) << "moving up";
        } else if (vy < 0.0f) {
            sawFalling = true;
            EXPECT_FLOAT_EQ(p.ground->m_GroundCheckDistance, 0.2f) << "frame " << i;
            EXPECT_FLOAT_EQ(p.ground->m_GroundCheckDistanceOffset, 0.1f) << "frame " << i;
        }
        EXPECT_GT(p.animator->GetFloat("JumpForward"), 0.0f) << "moving along the character's forward";
        // The foot placement fades toward half weight in the air, 2 per second at most.
        const float now = p.ground->m_Grounder->weight;
        // At 1/60 s the weight drops by at most 2/60, about 0.033, so going from 1 to 0.5 takes 15
        // frames, or 0.25 s. After that the maximum holds it at 0.5.
        EXPECT_NEAR(now, std::max(0.5f, weight - 2.0f * dt), 1e-5f) << "frame " << i;
        weight = now;
    }
    // The checks above sit in branches on the vertical speed. These flags prove that both branches
    // ran, as a jump without a rise or a fall would skip them unnoticed.
    EXPECT_TRUE(sawRising);
    EXPECT_TRUE(sawFalling);
    EXPECT_TRUE(p.ground->m_IsGrounded) << "landed";
}

TEST_F(Locomotion, TheFreezeRotationParameterStopsTheExtraTurning) {
    for (const bool freeze : {true, false}) {
        testsupport::TestWorld& w = Fresh();
        w.Load(Level());
        Player p = Player::Find();
        w.Frames(5);
        p.animator->SetBool("FreezeRotation", freeze);
        Input::SetAxis("Horizontal", 1.0f);
        w.Frame();  // the parameter is read after this frame's turn
        ASSERT_EQ(p.ground->FreezeRotation, freeze);
        // The starting yaw is taken after the frame in which the parameter was picked up, so the
        // turn still made in that frame does not count against the frozen case.
        const float yaw = p.Yaw();
        w.Seconds(0.5);
        if (freeze) {
            EXPECT_NEAR(p.Yaw(), yaw, 1e-3f);
        } else {
            // Full right asks for a yaw of 90 degrees, so the angle climbs from near 0 without
            // wrapping and a plain difference is enough.
            EXPECT_GT(p.Yaw() - yaw, 20.0f);
        }
    }
}
