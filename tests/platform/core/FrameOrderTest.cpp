// The order of a frame's stages, Starts of components disabled before their
// first frame, and the cap on physics steps per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class Staged : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    void Start() override { trace->push_back("Start"); }
    void FixedUpdate() override { trace->push_back("FixedUpdate"); }
    void Update() override { trace->push_back("Update"); }
    void LateUpdate() override { trace->push_back("LateUpdate"); }
    void OnDestroy() override { trace->push_back("OnDestroy"); }
};

class StagedSystem : public EngineSystem {
public:
    std::vector<std::string>* trace = nullptr;
    void OnFrameStart(float) override { trace->push_back("system.OnFrameStart"); }
    void OnPhysicsStep(float) override { trace->push_back("system.OnPhysicsStep"); }
    void OnAnimationUpdate(float) override { trace->push_back("system.OnAnimationUpdate"); }
    void OnRender() override { trace->push_back("system.OnRender"); }
};

Routine NextFrameThenEndOfFrame(std::vector<std::string>& trace) {
    co_await NextFrame();
    trace.push_back("routine.NextFrame");
    co_await EndOfFrame();
    trace.push_back("routine.EndOfFrame");
}

class Starter : public Component {
public:
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

class StepCounter : public Component {
public:
    int steps = 0;
    float deltaInStep = 0.0f;
    void FixedUpdate() override {
        ++steps;
        deltaInStep = Time::DeltaTime();
    }
};

}  // namespace

TEST(FrameOrder, StagesRunInTheDocumentedOrder) {
    std::vector<std::string> trace;  // outlives the world: OnDestroy writes to it
    testsupport::TestWorld world(50.0);  // one physics step per frame
    StagedSystem system;
    system.trace = &trace;
    world.engine().AddSystem(&system);
    auto& c = SceneObject::Create("Staged").AddComponent<Staged>();
    c.trace = &trace;
    c.StartRoutine(NextFrameThenEndOfFrame(trace));
    world.engine().Destroy(&c);  // deferred: after the end-of-frame waits
    world.Frame();
    world.engine().RemoveSystem(&system);
    // FixedUpdate runs only once the component has started: the first frame's
    // physics step comes before the pending Starts.
    EXPECT_EQ(trace, (std::vector<std::string>{"system.OnFrameStart", "system.OnPhysicsStep", "Start", "Update",
                                               "routine.NextFrame", "system.OnAnimationUpdate", "LateUpdate",
                                               "system.OnRender", "routine.EndOfFrame", "OnDestroy"}));
}

TEST(FrameOrder, UpdateRunsBeforeRoutinesResumeInTheSameFrame) {
    std::vector<std::string> trace;  // outlives the world: OnDestroy writes to it
    testsupport::TestWorld world;
    auto& c = SceneObject::Create("Staged").AddComponent<Staged>();
    c.trace = &trace;
    world.Frame();  // Start
    trace.clear();
    c.StartRoutine(NextFrameThenEndOfFrame(trace));
    world.Frame();
    const auto update = std::find(trace.begin(), trace.end(), "Update");
    const auto resumed = std::find(trace.begin(), trace.end(), "routine.NextFrame");
    ASSERT_NE(update, trace.end());
    ASSERT_NE(resumed, trace.end());
    EXPECT_LT(update - trace.begin(), resumed - trace.begin());
    EXPECT_EQ(std::find(resumed, trace.end(), "Update"), trace.end()) << "one Update, before the routine";
}

TEST(FrameOrder, AComponentDisabledBeforeItsFirstStartIsNotStartedUntilEnabled) {
    testsupport::TestWorld world;
    auto& c = SceneObject::Create("Late").AddComponent<Starter>();  // awoken, enabled, Start pending
    c.SetEnabled(false);
    world.Frames(3);
    EXPECT_EQ(c.starts, 0);
    EXPECT_EQ(c.updates, 0);
    c.SetEnabled(true);
    world.Frame();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 1);
    c.SetEnabled(false);
    c.SetEnabled(true);
    world.Frame();
    EXPECT_EQ(c.starts, 1) << "Start runs once";
    EXPECT_EQ(c.updates, 2);
}

// At most maximumDeltaTime / fixedDeltaTime + 1 = 17 steps per frame (0.02 s
// steps, frames capped at 1/3 s); a frame at the cap drops the backlog.
TEST(FrameOrder, PhysicsStepsPerFrameAreCappedAndTheBacklogIsDroppedAtTheCap) {
    struct Case {
        float timeScale;
        double firstFrame, secondFrame;
        int firstSteps, secondSteps;
    };
    const Case cases[] = {
        {1.0f, 0.1, 0.01, 5, 0},    // below the cap: the remainder carries over
        {1.0f, 1.0, 0.01, 16, 1},   // capped frame time, not the step cap: 0.0133 s carries over
        {2.0f, 1.0, 0.01, 17, 1},   // 33 steps due: 17 run, the rest is dropped
        {10.0f, 1.0, 0.1, 17, 17},  // a frame due at the cap again runs at the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", frame " + std::to_string(c.firstFrame));
        testsupport::TestWorld world;
        auto& counter = SceneObject::Create("Counter").AddComponent<StepCounter>();
        world.engine().Step(0.0);  // Start
        Time::SetTimeScale(c.timeScale);
        world.engine().Step(c.firstFrame);
        EXPECT_EQ(counter.steps, c.firstSteps);
        counter.steps = 0;
        world.engine().Step(c.secondFrame);
        EXPECT_EQ(counter.steps, c.secondSteps);
        if (c.firstSteps > 0) EXPECT_FLOAT_EQ(counter.deltaInStep, 0.02f) << "DeltaTime in a step is the fixed step";
    }
}

// Far from the clock's start, the difference of two clock readings is not the
// step that was added; a replay must see the recorded frame times themselves.
TEST(FrameTime, StepExactlyGivesTheFrameItsSecondsBitForBit) {
    Engine measured, exact;
    constexpr double kStep = 1.0 / 60.0;
    bool differed = false;
    for (int i = 0; i < 5000; ++i) {
        measured.Step(kStep);
        exact.StepExactly(kStep);
        ASSERT_EQ(exact.FrameSeconds(), kStep) << "frame " << i;
        differed = differed || measured.FrameSeconds() != kStep;
    }
    EXPECT_TRUE(differed) << "the clock difference drifts in its last bits";
    // Frame times above the cap are capped as any frame's.
    exact.StepExactly(5.0);
    EXPECT_EQ(exact.FrameSeconds(), 1.0 / 3.0);
    // A replay of the measured frames' own times ends on the same clock.
    Engine recorded, replayed;
    for (double s : {0.013, 0.021, 0.0001, 0.4, 0.0166}) {
        recorded.Step(s);
        replayed.StepExactly(recorded.FrameSeconds());
        EXPECT_EQ(replayed.UnscaledTime(), recorded.UnscaledTime());
        EXPECT_EQ(replayed.UnscaledDeltaTime(), recorded.UnscaledDeltaTime());
    }
}
