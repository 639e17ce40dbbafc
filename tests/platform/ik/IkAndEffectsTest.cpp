// IK state holders and the particle-effect holder: scene fields and the few
// behaviours they have.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/GrounderIK.h"
#include "platform/ik/HandPoser.h"
#include "platform/ik/LookAtIK.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(IkHolders, SceneFilesSetTheirWeightsTargetsAndSwitches) {
    testsupport::TestWorld world;
    // Objects refer to each other by name. The weights differ from one another, so a value that
    // landed in the wrong field would show.
    world.Load(R"({"objects": [
      {"name": "Target", "position": [1, 2, 3]},
      {"name": "Guard", "components": [
        {"type": "GrounderIK", "weight": 0.5, "enabled": false},
        {"type": "FullBodyBipedIK", "leftHandEffector": {"target": "Target", "positionWeight": 1},
                                    "rightHandEffector": {"rotationWeight": 0.25}},
        {"type": "HandPoser", "poseRoot": "Target"},
        {"type": "LookAtIK", "weight": 1, "target": "Target"}]}]})");
    SceneObject* guard = world.engine().FindSceneObject("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_FLOAT_EQ(guard->GetComponent<GrounderIK>()->weight, 0.5f);
    EXPECT_FALSE(guard->GetComponent<GrounderIK>()->IsEnabled());
    auto* body = guard->GetComponent<FullBodyBipedIK>();
    // The scene names an object, but the field refers to that object's Transform, so the
    // transform's address is compared.
    EXPECT_EQ(body->leftHandEffector.target.Get(), &world.engine().FindSceneObject("Target")->GetTransform());
    EXPECT_FLOAT_EQ(body->leftHandEffector.positionWeight, 1.0f);
    // The right hand was given a weight and no target. The target stays empty and must not be
    // filled from the left hand's.
    EXPECT_FALSE(body->rightHandEffector.target);
    EXPECT_FLOAT_EQ(body->rightHandEffector.rotationWeight, 0.25f);
    EXPECT_TRUE(guard->GetComponent<HandPoser>()->poseRoot);
    // At full weight the look position is the target's own position.
    EXPECT_EQ(guard->GetComponent<LookAtIK>()->LookPosition(), Vector3(1, 2, 3));
}

TEST(IkHolders, WeightsOutsideZeroToOneAreRefused) {
    testsupport::TestWorld world;
    // One weight lies above the range and one below it, so both ends are tested in a single load.
    const auto problems = world.LoadProblems(R"({"objects": [{"name": "G", "components": [
        {"type": "GrounderIK", "weight": 2}, {"type": "LookAtIK", "weight": -0.5}]}]})");
    // An assertion, because the checks below index both entries. It also shows that loading goes
    // on to report the second problem after the first.
    ASSERT_EQ(problems.size(), 2u);
    // The reported path counts from zero: components[0] is the GrounderIK and components[1] the
    // LookAtIK, in file order.
    EXPECT_NE(problems[0].find("$.objects[0].components[0].weight"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("$.objects[0].components[1].weight"), std::string::npos) << problems[1];
}

TEST(ParticleSystemHolder, PlaysOnAwakeAndAOneShotStopsAfterItsDuration) {
    testsupport::TestWorld world;
    // The scene does not ask for playing on awake, so the first check rests on the holder's
    // default.
    world.Load(R"({"objects": [{"name": "Dust", "position": [0, 1, 0], "components": [
        {"type": "ParticleSystem", "main": {"duration": 0.5, "loop": false}}]}]})");
    auto* ps = world.engine().FindSceneObject("Dust")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    // 0.6 seconds passes the 0.5 second duration, and without looping the system ends by itself.
    world.Seconds(0.6);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    // The start on awake counts as one and the call to Play as the second. Stopping leaves the
    // count alone.
    EXPECT_EQ(ps->playCount(), 2);
    // The holder has no position in the scene text; this is the one given to its object.
    EXPECT_EQ(ps->Position(), Vector3(0, 1, 0));
}
