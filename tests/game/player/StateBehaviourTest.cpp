// The animation-state behaviours, the look-at handler's tick, and MinMax.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/core/MinMax.h"
#include "game/player/LookAtIKHandler.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ik/LookAtIK.h"
#include "platform/math/Random.h"
#include "platform/math/RandomService.h"
#include "platform/physics/PhysicsBody.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// "Swing" lasts 1 s; its behaviours run while it plays, then it returns to Idle.
const char* kController = R"({
  "parameters": [{"name": "UseRootMotion", "type": "Bool"}, {"name": "StickToGround", "type": "Bool", "default": true},
                 {"name": "Go", "type": "Trigger"}],
  "clips": [{"name": "Loop", "length": 1.0, "loop": true}, {"name": "Once", "length": 1.0}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "Loop", "transitions": [{"to": "Swing", "duration": 0, "conditions": [{"parameter": "Go"}]}]},
    {"name": "Swing", "clip": "Once",
     "behaviours": [
       {"type": "m_AnimatorBool_Range", "fields": {"Range": {"min": 0.3, "max": 0.6}}},
       {"type": "m_AnimatorSetBool", "fields": {"BoolEnterValue": true, "BoolUpdate": false, "BoolExitValue": true}},
       {"type": "m_Animator_Force", "fields": {"Range": {"min": 0.2, "max": 0.4}, "m_ForceMode": "VelocityChange", "Direction": [0, 0, 0.1]}}],
     "transitions": [{"to": "Idle", "exitTime": 1.0, "duration": 0}]}
  ]}]})";

// Each test gets its own world, and `Make` puts one object into it, driven by `kController`. The
// tests set the trigger, step frames and read back the animator's parameters and the body's
// velocity, so the behaviours are judged by their effects alone.
class StateBehaviours : public ::testing::Test {
protected:
    Animator& Make() {
        world.engine().CreateScene("Test");
        SceneObject& go = SceneObject::Create("Hero");
        // The turn tells body axes from world axes: the force in `kController` points along z, so
        // it shows up as world x when applied in the body's frame and as world z when it is not.
        go.GetTransform().SetRotation(Euler(0.0f, 90.0f, 0.0f));  // body forward is world +x
        auto& body = go.AddComponent<PhysicsBody>();
        // There is no floor in this scene; without gravity the body stays put and the force
        // behaviour is what changes its velocity.
        body.affectedByGravity = false;
        auto& a = go.AddComponent<Animator>();
        std::vector<LoadProblem> problems;
        a.runtimeAnimatorController = AnimatorController::FromText(kController, "swing.controller.json", problems);
        // A controller that loads with problems is reported here, so that it isn't mistaken for a
        // behaviour that fails to run.
        EXPECT_TRUE(problems.empty());
        return a;
    }
    testsupport::TestWorld world;
};

}  // namespace

// Records the flags in each frame of "Swing" and compares them afterwards with windows computed
// from the recorded times. The result therefore doesn't depend on the exact frame in which a
// window opens.
TEST_F(StateBehaviours, BoolsAndForcesFollowTheNormalisedTimeWindowsOfTheirState) {
    Animator& a = Make();
    PhysicsBody& body = *a.GetSceneObject().GetComponent<PhysicsBody>();
    world.Frame();
    a.SetTrigger("Go");
    struct Sample {
        float time;
        bool useRootMotion;
        bool stickToGround;
    };
    std::vector<Sample> samples;
    float speedAtHalf = 0.0f;
    // 75 frames at 1/60 s are 1.25 s: enough for the 1 s "Swing" and for some frames back in
    // "Idle", which the checks after the loop need.
    for (int i = 0; i < 75; ++i) {
        world.Frame();
        const AnimationStateInfo s = a.CurrentStateInfo(0);
        // Frames in "Idle" are left out, because there StickToGround holds its default or exit
        // value and would contradict the update value expected below.
        if (s.IsName("Swing")) samples.push_back({s.NormalisedTime(), a.GetBool("UseRootMotion"), a.GetBool("StickToGround")});
        // Overwritten until t reaches 0.5, so the last value kept comes from after the force
        // window closed at 0.4 and holds the whole push.
        if (s.IsName("Swing") && s.NormalisedTime() < 0.5f) speedAtHalf = body.GetVelocity().x;
    }
    // Guards the loop below, which would pass without checking anything if "Swing" never played.
    // One second gives about 60 samples, and 50 leaves room for the entering and leaving frames.
    ASSERT_GT(samples.size(), 50u);
    // The enter value is overwritten by the update of the same animator update.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        // Both ends of the window are open: t = 0.25 expects false, 0.5 true, and exactly 0.3 or
        // 0.6 false.
        EXPECT_EQ(s.useRootMotion, s.time > 0.3f && s.time < 0.6f) << "t " << s.time;
        EXPECT_FALSE(s.stickToGround) << "the update value, t " << s.time;
    }
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a.GetBool("UseRootMotion")) << "cleared on leaving";
    // The samples showed false for as long as "Swing" played, so true here has to come from
    // leaving the state.
    EXPECT_TRUE(a.GetBool("StickToGround")) << "the exit value";
    // 0.2 < t < 0.4 lasts 0.2 s: 12 frames of +0.1 along the body's forward (world +x).
    EXPECT_NEAR(speedAtHalf, 1.2f, 0.11f);
    // A push along the world's z axis would leave about 1.2 here and nothing on x.
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 1e-4f);
}

TEST(MinMaxTest, ClampKeepsValuesInsideAndRandomValueCoversBothEnds) {
    testsupport::TestWorld world;  // RandomValue draws from its random service
    const game::MinMax range(0.25f, 0.75f);
    struct Case {
        float value, expected;
    };
    // One value below, one on each end, one inside and one above. The limits are exact in binary,
    // so the results can be compared without a tolerance.
    for (const Case c : {Case{-1.0f, 0.25f}, Case{0.25f, 0.25f}, Case{0.5f, 0.5f}, Case{0.75f, 0.75f}, Case{2.0f, 0.75f}})
        EXPECT_EQ(range.Clamp(c.value), c.expected) << c.value;
    // The same names set with an argument and read without one.
    game::MinMax m;
    m.Min(1.0f);
    m.Max(3.0f);
    EXPECT_EQ(m.Min(), 1.0f);
    EXPECT_EQ(m.Max(), 3.0f);
    // A fixed seed repeats the same draws on each run, so the bounds on `lo` and `hi` below can't
    // fail now and then by chance.
    Random::InitState(7);
    // Both start beyond the opposite end of 1 to 3, so the first draw replaces them both.
    float lo = 10.0f, hi = -10.0f;
    // If the draws are spread evenly over the width of 2, about 10 of 2000 fall within 0.01 of
    // each end, which is what the last two bounds rely on.
    for (int i = 0; i < 2000; ++i) {
        const float v = m.RandomValue();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 1.0f);
    EXPECT_LE(hi, 3.0f);
    EXPECT_LT(lo, 1.01f);
    EXPECT_GT(hi, 2.99f);
    constexpr game::MinMaxSliderAttribute slider(0.0f, 1.0f);
    // 0.25 to 0.75 lies wholly within 0 to 1. The two ranges below stick out at one end each,
    // which shows that an overlap is not enough.
    EXPECT_TRUE(slider.Contains(range));
    EXPECT_FALSE(slider.Contains(game::MinMax(-0.5f, 0.5f)));
    EXPECT_FALSE(slider.Contains(game::MinMax(0.5f, 1.5f)));
}

namespace {

class LookAt : public ::testing::Test {
protected:
    // `cameraPosition` is pasted in as JSON, such as "[0, 0, -5]". The returned handler belongs to
    // the loaded scene and is valid as long as that scene is.
    game::LookAtIKHandler& Load(const std::string& cameraPosition) {
        world.Load(R"({"objects": [
          {"name": "Player", "components": [{"type": "Animator"}]},
          {"name": "Root", "components": [{"type": "GameManager", "Player": "Player"}]},
          {"name": "Cam", "position": )" + cameraPosition + R"(},
          {"name": "Hero", "components": [{"type": "LookAtIK"}, {"type": "LookAtIKHandler", "camera": "Cam"}]}]})");
        return *world.engine().FindSceneObject("Hero")->GetComponent<game::LookAtIKHandler>();
    }
    float Weight() { return world.engine().FindSceneObject("Hero")->GetComponent<LookAtIK>()->weight; }
    testsupport::TestWorld world;
};

}  // namespace

// Seen from the hero at the origin, the cameras stand at about 0°, 19°, 79°, 90° and 180° from
// forward. 79° and 90° are the telling cases: they lie outside 75° but would be inside if the
// whole 150° were applied to each side.
TEST_F(LookAt, TheHeadLooksOnlyWhileTheCameraIsOutsideTheFrontSector) {
    struct Case {
        const char* camera;
        bool looks;
    };
    // Half the default 150° sector is 75° either side of forward (+z).
    const Case cases[] = {{"[0, 0, 5]", false}, {"[3.5, 0, 10]", false}, {"[10, 0, 2]", true}, {"[5, 0, 0]", true},
                          {"[0, 0, -5]", true}};
    for (const Case& c : cases) {
        // A world for each case, so that no weight carries over from the previous camera position.
        testsupport::TestWorld w;
        w.Load(std::string(R"({"objects": [
          {"name": "Player", "components": [{"type": "Animator"}]},
          {"name": "Root", "components": [{"type": "GameManager", "Player": "Player"}]},
          {"name": "Cam", "position": )") + c.camera + R"(},
          {"name": "Hero", "components": [{"type": "LookAtIK", "weight": 0.5}, {"type": "LookAtIKHandler", "camera": "Cam", "w": 0.5}]}]})");
        // The weight starts at 0.5, so it has to move in either case. Rising by 2 per second it
        // needs 0.25 s to reach 1, and a full second leaves ample time.
        w.Seconds(1.0);
        auto& handler = *w.engine().FindSceneObject("Hero")->GetComponent<game::LookAtIKHandler>();
        EXPECT_EQ(handler.look, c.looks) << c.camera;
        // Compared exactly: the weight must stop on its end value and neither overshoot it nor
        // creep towards it.
        EXPECT_EQ(w.engine().FindSceneObject("Hero")->GetComponent<LookAtIK>()->weight, c.looks ? 1.0f : 0.0f) << c.camera;
    }
}

TEST_F(LookAt, DisablingAndEnablingLeavesExactlyOneRegistration) {
    game::LookAtIKHandler& handler = Load("[0, 0, -5]");
    game::GameManager& root = *game::GameManager::Instance();
    // The count is taken after a frame has run, and later counts are compared with it rather than
    // with a fixed number, so other listeners don't matter.
    world.Frame();
    const std::size_t before = root.m_TickUpdate.Count();
    handler.SetEnabled(false);
    EXPECT_EQ(root.m_TickUpdate.Count(), before - 1);
    handler.SetEnabled(true);
    EXPECT_EQ(root.m_TickUpdate.Count(), before);
    // One tick per frame: the weight rises by 2 × frame time, not twice that.
    const float w0 = Weight();
    // The camera stands behind the hero, so the weight is rising. At 1/60 s a frame one tick adds
    // 0.033, while a doubled registration would add 0.067.
    world.Frame();
    EXPECT_NEAR(Weight() - w0, 2.0f * world.engine().DeltaTime(), 1e-5f);
    handler.SetEnabled(false);
    const float w1 = Weight();
    // Three further ticks would have moved the weight by up to 0.1.
    world.Frames(3);
    EXPECT_EQ(Weight(), w1) << "no ticks while disabled";
}
