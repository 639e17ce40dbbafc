// Rigid bodies: gravity and rest, the four force modes, constraints,
// kinematic moves, settings from scene files.
#include <gtest/gtest.h>

#include "PhysicsTestHelpers.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace platform;
using physicstest::Ball;
using physicstest::Box;

// Steps small scenes built with Box and Ball and checks what the rigid bodies in them did, reading
// results from the body and from its object's transform. A test first constructs a world, since
// new objects go to the current engine, then adds components, sets body fields and advances with
// Frame, Frames or Seconds. Passing 50.0 gives 0.02 s per frame, and the expected distances and
// speeds are worked out from that. Forces and kinematic moves wait for the next step, while a
// position set on a transform reads back at once. The closing tests check that a physics world
// belongs to one engine and takes its gravity from the project settings.
TEST(PhysicsBodies, AFallingBodyLandsOnTheFloorAndComesToRest) {
    testsupport::TestWorld world(50.0);
    // The box is centred at -0.5 and 1 high, so its top is at y = 0 and a unit crate rests with
    // its centre at 0.5.
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    SceneObject& crate = Box("Crate", Vector3(0, 3, 0), Vector3(1));
    auto& body = crate.AddComponent<PhysicsBody>();
    EXPECT_NEAR(Physics::GetGravity().y, -9.81f, 1e-5f) << "from the project settings";

    world.Frame();
    // One step of gravity gives -9.81 * 0.02 = -0.196, so the bound of -0.15 proves that the very
    // first frame already counts.
    EXPECT_LT(body.GetVelocity().y, -0.15f) << "gravity acts from the first step";
    EXPECT_LT(crate.GetTransform().GetPosition().y, 3.0f);
    // The crate drops 2.5, which takes about 0.71 s, so more than two seconds are left for it to
    // settle.
    world.Seconds(3.0);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.03f) << "resting on the floor";
    EXPECT_NEAR(glm::length(body.GetVelocity()), 0.0f, 0.05f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, 0.0f, 1e-3f);
    // Angle is in degrees, so this allows a tilt of one degree.
    EXPECT_LT(Angle(crate.GetTransform().GetRotation(), kQuaternionIdentity), 1.0f) << "lands flat";
}

TEST(PhysicsBodies, ASettledBodySleepsAndCostsNoPairTestsUntilSomethingWakesIt) {
    testsupport::TestWorld world(50.0);
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Box("Wall", Vector3(3, 1, 0), Vector3(0.2f, 2, 4));  // still, not touched
    SceneObject& crate = Box("Crate", Vector3(0, 1, 0), Vector3(1));
    auto& body = crate.AddComponent<PhysicsBody>();
    PhysicsWorld& physics = PhysicsWorld::Of(world.engine());
    world.Frame();
    // Still falling after one frame. This shows that the sleep found later comes from settling and
    // is not the starting state.
    EXPECT_FALSE(body.IsSleeping());
    world.Seconds(4.0);
    ASSERT_TRUE(body.IsSleeping()) << "resting on a still floor, it falls asleep";
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.03f);

    // The counter only adds up, so an equal reading 50 frames later means that not one pair was
    // tested in that second, neither with the floor nor with the wall.
    const std::uint64_t asleep = physics.SteppedPairCountForTests();
    world.Frames(50);
    EXPECT_EQ(physics.SteppedPairCountForTests(), asleep) << "no pair is tested while it sleeps";
    EXPECT_TRUE(body.IsSleeping());

    // A push wakes it: it moves and its pair with the floor is tested again.
    body.AddForce(Vector3(200, 0, 0), ForceMode::Impulse);
    world.Frames(5);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(physics.SteppedPairCountForTests(), asleep);
    EXPECT_GT(crate.GetTransform().GetPosition().x, 0.2f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.05f) << "still on the floor";
}

TEST(PhysicsBodies, UseGravityOffFloatsAndSetVelocityCarriesOn) {
    testsupport::TestWorld world(50.0);
    SceneObject& ball = Ball("Ball", Vector3(0, 5, 0), 0.5f);
    auto& body = ball.AddComponent<PhysicsBody>();
    body.affectedByGravity = false;
    body.SetVelocity(Vector3(1, 0, 0));
    world.Frames(50);
    // 50 frames of 0.02 s at speed 1 make a distance of 1. The narrow tolerance would also expose
    // a noticeable slowdown.
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 1.0f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 5.0f, 1e-5f);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-5f);
}

// One row per force mode. The expected gain is worked out in the table, so the test body needs no
// branch on the mode.
struct ForceCase {
    ForceMode mode;
    float expectedDeltaV;  // after one 0.02 s step, force (10, 0, 0), mass 2
};

class PhysicsForceModes : public ::testing::TestWithParam<ForceCase> {};

// Supplies the readable test name suffix. Names within a suite must be unique, so a new mode needs
// its own case: two modes falling through to "Unknown" would clash.
std::string ModeName(const ::testing::TestParamInfo<ForceCase>& info) {
    switch (info.param.mode) {
        case ForceMode::Force: return "Force";
        case ForceMode::Acceleration: return "Acceleration";
        case ForceMode::Impulse: return "Impulse";
        case ForceMode::VelocityChange: return "VelocityChange";
    }
    return "Unknown";
}

TEST_P(PhysicsForceModes, ChangeTheVelocityByTheExpectedAmountInOneStep) {
    testsupport::TestWorld world(50.0);
    SceneObject& ball = Ball("Ball", Vector3(0), 0.5f);
    auto& body = ball.AddComponent<PhysicsBody>();
    body.mass = 2.0f;
    body.affectedByGravity = false;
    // Starts from 1 rather than 0, so the test can tell a force that adds to the velocity from one
    // that replaces it.
    body.SetVelocity(Vector3(1, 0, 0));
    // A frame without any force shows that the speed stays at 1 by itself. Later differences can
    // then come only from AddForce.
    world.Frame();
    ASSERT_NEAR(body.GetVelocity().x, 1.0f, 1e-5f);
    body.AddForce(Vector3(10, 0, 0), GetParam().mode);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-5f) << "forces act at the step";
    world.Frame();
    EXPECT_NEAR(body.GetVelocity().x - 1.0f, GetParam().expectedDeltaV, 1e-4f);
    // A second step without a new AddForce must add nothing. In Force mode the gain stays 0.1,
    // where a force that was kept would bring it to 0.2.
    world.Frame();
    EXPECT_NEAR(body.GetVelocity().x - 1.0f, GetParam().expectedDeltaV, 1e-4f) << "used up by one step";
}

// The modes differ in two factors: Force and Impulse divide by the mass of 2, Force and
// Acceleration multiply by the step of 0.02. With a push of 10 the gains are 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}),
                         ModeName);

TEST(PhysicsBodies, FrozenPositionYHoldsTheHeightWhileOtherAxesMove) {
    testsupport::TestWorld world(50.0);
    SceneObject& ball = Ball("Ball", Vector3(0, 2, 0), 0.5f);
    auto& body = ball.AddComponent<PhysicsBody>();
    body.constraints = PhysicsBodyConstraints::FreezePositionY | PhysicsBodyConstraints::FreezeRotation;
    // Without the freeze the upward 3 would lift the ball well above 2 within these 25 frames, so
    // the height check covers velocity as well as gravity.
    body.SetVelocity(Vector3(1, 3, 0));
    world.Frames(25);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 2.0f, 1e-5f) << "neither gravity nor velocity lift it";
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 0.5f, 1e-3f);
    // Compared exactly: the blocked component is set to zero and not merely left out of the
    // movement.
    EXPECT_EQ(body.GetVelocity().y, 0.0f);

    // Clears one flag and keeps FreezeRotation. The upward speed of 3 must be gone by now, or the
    // ball would climb first instead of dropping about 0.05 in five frames.
    body.constraints &= ~PhysicsBodyConstraints::FreezePositionY;
    world.Frames(5);
    EXPECT_LT(ball.GetTransform().GetPosition().y, 2.0f) << "falls once the freeze is cleared";
}

TEST(PhysicsBodies, FrozenRotationsIgnoreTorqueAndOffCentreHits) {
    testsupport::TestWorld world(50.0);
    // With gravity off, the torques are the only thing acting on the two boxes, which stand 5
    // apart and do not touch.
    Physics::SetGravity(Vector3(0));
    SceneObject& free = Box("Free", Vector3(0), Vector3(1));
    SceneObject& held = Box("Held", Vector3(5, 0, 0), Vector3(1));
    auto& a = free.AddComponent<PhysicsBody>();
    auto& b = held.AddComponent<PhysicsBody>();
    b.constraints = PhysicsBodyConstraints::FreezeRotation;
    // VelocityChange ignores the inertia, so the free box turns at about 5 radians per second:
    // roughly 1 radian, or 57 degrees, in ten frames, far above the bound of 10.
    a.AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
    b.AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
    world.Frames(10);
    EXPECT_GT(Angle(free.GetTransform().GetRotation(), kQuaternionIdentity), 10.0f);
    EXPECT_LT(Angle(held.GetTransform().GetRotation(), kQuaternionIdentity), 1e-3f);

    // Only Y frozen: turning about X still happens.
    b.constraints = PhysicsBodyConstraints::FreezeRotationY;
    // The torque asks for both axes at once, so one call shows that Y is filtered out while X
    // keeps its 3.
    b.AddTorque(Vector3(3, 3, 0), ForceMode::VelocityChange);
    world.Frames(10);
    EXPECT_NEAR(b.GetAngularVelocity().y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.GetAngularVelocity().x, 3.0f, 0.05f);
}

TEST(PhysicsBodies, KinematicBodiesIgnoreGravityAndMoveWithMovePosition) {
    testsupport::TestWorld world(50.0);
    SceneObject& lift = Box("Lift", Vector3(0), Vector3(2, 0.2f, 2));
    auto& body = lift.AddComponent<PhysicsBody>();
    body.kinematic = true;
    world.Frames(10);
    // Exact equality is right here, since a kinematic body without a target must not be moved at
    // all.
    EXPECT_EQ(lift.GetTransform().GetPosition(), Vector3(0));
    // Only stores a target. The transform keeps its old value until the next frame carries the
    // move out.
    body.MovePosition(Vector3(0, 1, 0));
    EXPECT_EQ(lift.GetTransform().GetPosition(), Vector3(0)) << "moves at the step";
    world.Frame();
    EXPECT_NEAR(lift.GetTransform().GetPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(body.GetPosition().y, 1.0f, 1e-5f);

    // Switched to dynamic at run time, it falls.
    body.kinematic = false;
    // Ten frames of free fall cover about 0.2, from 1 to roughly 0.8. The check would also fail if
    // the body kept the upward speed of 50 implied by moving 1 in a single step.
    world.Frames(10);
    EXPECT_LT(lift.GetTransform().GetPosition().y, 0.9f);
}

TEST(PhysicsBodies, SettingTheTransformOfADynamicBodyTeleportsIt) {
    testsupport::TestWorld world(50.0);
    SceneObject& ball = Ball("Ball", Vector3(0), 0.5f);
    auto& body = ball.AddComponent<PhysicsBody>();
    body.affectedByGravity = false;
    world.Frame();
    ball.GetTransform().SetPosition(Vector3(3, 0, 0));
    // Read before any frame runs: the body has to see the new transform at once.
    EXPECT_NEAR(body.GetPosition().x, 3.0f, 1e-5f);
    // This step must not write the old simulated position back over the teleport.
    world.Frame();
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 3.0f, 1e-5f);
    // The other direction: a position set on the body has to reach the transform by the next
    // frame.
    body.SetPosition(Vector3(-1, 0, 0));
    world.Frame();
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, -1.0f, 1e-5f);
}

TEST(PhysicsBodies, CollidersOfAChildWithoutABodyJoinTheParentsBody) {
    testsupport::TestWorld world(50.0);
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    auto& root = SceneObject::Create("Root");
    root.GetTransform().SetPosition(Vector3(0, 2, 0));
    auto& body = root.AddComponent<PhysicsBody>();
    SceneObject& foot = Box("Foot", Vector3(0), Vector3(1));
    foot.GetTransform().SetParent(&root.GetTransform(), false);
    foot.GetTransform().SetLocalPosition(Vector3(0, -1, 0));
    // Holds without a frame in between, so attaching follows the parent change directly.
    EXPECT_EQ(foot.GetComponent<BoxCollider>()->AttachedPhysicsBody(), &body);
    world.Seconds(2.0);
    // The foot hangs 1 below the root and is 1 high, so its underside is 1.5 below the root. With
    // the floor at 0 the root stops at 1.5.
    EXPECT_NEAR(root.GetTransform().GetPosition().y, 1.5f, 0.03f) << "rests on the child's box";

    // Without the body the child box is static again.
    body.SetEnabled(false);
    EXPECT_EQ(foot.GetComponent<BoxCollider>()->AttachedPhysicsBody(), nullptr);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &foot);
    // The foot is still hit, but as a collider of its own: a disabled body must not be reported as
    // its owner.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(PhysicsBodies, SceneFilesSetBodyAndColliderFields) {
    testsupport::TestWorld world(50.0);
    world.Load(R"({"objects": [
        {"name": "Crate", "position": [0, 3, 0], "components": [
            {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]},
            {"type": "PhysicsBody", "mass": 2.5, "affectedByGravity": false,
             "constraints": ["FreezeRotation", "FreezePositionX"], "interpolation": "Interpolate"}]},
        {"name": "Zone", "components": [
            {"type": "SphereCollider", "radius": 2, "isTrigger": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2, "enabled": false}]}]})");
    auto* crate = world.engine().FindSceneObject("Crate");
    ASSERT_NE(crate, nullptr);
    auto* body = crate->GetComponent<PhysicsBody>();
    EXPECT_FLOAT_EQ(body->mass, 2.5f);
    EXPECT_FALSE(body->affectedByGravity);
    // The list of names in the file is combined into one set of flags.
    EXPECT_EQ(body->constraints, PhysicsBodyConstraints::FreezeRotation | PhysicsBodyConstraints::FreezePositionX);
    EXPECT_EQ(body->interpolation, PhysicsBodyInterpolation::Interpolate);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->size, Vector3(1, 2, 1));
    auto* zone = world.engine().FindSceneObject("Zone");
    EXPECT_TRUE(zone->GetComponent<SphereCollider>()->isTrigger);
    EXPECT_EQ(zone->GetComponent<CapsuleCollider>()->direction, 2);
    RayHit hit;
    // Ignore keeps the Zone trigger out, so the answer can only be the crate. Its top is at 3 + 1
    // + 1 = 5.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, kInfinity, Physics::kAllLayers,
                                 TriggerQuery::Ignore));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f) << "box of height 2 centred 1 above the object at 3";

    const auto problems = world.LoadProblems(R"({"objects": [{"name": "B", "components": [
        {"type": "PhysicsBody", "constraints": ["FreezeSideways"]},
        {"type": "BoxCollider", "size": "big"}]}]})");
    // Each of the two bad values has to give a problem of its own. The assert also guards the
    // access to problems[0] below.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("FreezeSideways"), std::string::npos);
}

TEST(PhysicsWorldLife, OneWorldPerEngineGoneWithIt) {
    {
        // The inner block ends this engine before the next one is made, so the last check can tell
        // whether colliders leak from one engine to another.
        testsupport::TestWorld world;
        Box("A", Vector3(0), Vector3(1));
        PhysicsWorld* w = PhysicsWorld::Find(&world.engine());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ColliderCount(), 1u);
        {
            // A second engine, current while it lives, has its own world.
            testsupport::TestWorld inner;
            PhysicsWorld* innerWorld = PhysicsWorld::Find(&inner.engine());
            ASSERT_NE(innerWorld, nullptr);
            EXPECT_NE(innerWorld, w);
            Box("B", Vector3(0), Vector3(1));
            EXPECT_EQ(innerWorld->ColliderCount(), 1u);
            EXPECT_EQ(w->ColliderCount(), 1u);
            EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), 2.0f));
        }
        // The inner engine is gone and the outer one is current again, so the static query finds A
        // in the first world.
        EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1)));
    }
    testsupport::TestWorld again;
    EXPECT_EQ(PhysicsWorld::Of(again.engine()).ColliderCount(), 0u) << "a new engine starts with an empty world";
}

TEST(PhysicsWorldLife, AColliderInAnEngineWithoutAWorldIsAnErrorNamingIt) {
    // Must exist before the box is made, because the message is logged while the collider looks
    // for its world.
    LogCapture log;
    Engine bare;
    Box("A", Vector3(0), Vector3(1));
    EXPECT_TRUE(log.HasContaining("platform::PhysicsWorld")) << "the missing service is named";
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1)));
}

TEST(PhysicsWorldLife, BadGravitySettingFallsBackWithAnError) {
    // The current settings are shared by the whole process, so they are copied here and put back
    // at the end for the tests that follow.
    const ProjectSettings saved = ProjectSettings::Current();
    ProjectSettings settings = saved;
    std::string error;
    // Loading succeeds although one number is a string: gravity is checked later, when a physics
    // world reads it. A failure here returns before SetCurrent, so nothing would need restoring.
    ASSERT_TRUE(ProjectSettings::FromJson(Json::parse(R"({"physics": {"gravity": [0, "down", 0]}})"),
                                          Json(), settings, error))
        << error;
    ProjectSettings::SetCurrent(settings);
    testsupport::TestWorld world;  // its physics world reads the settings
    Box("A", Vector3(0), Vector3(1));
    // One bad entry rejects the whole list. The two valid zeros are not mixed with a default, and
    // Y is back at -9.81.
    EXPECT_NEAR(Physics::GetGravity().y, -9.81f, 1e-5f);
    EXPECT_TRUE(world.log().HasContaining("\"gravity\" must be a list of three numbers"));
    ProjectSettings::SetCurrent(saved);
}
