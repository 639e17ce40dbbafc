// Timed routines: synchronous start, frame and timed waits, time scale,
// stopping, nesting and containment.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Starts coroutines on a component and checks from its trace in which frame, and in what order,
// they resume. A routine runs inside StartRoutine up to its first wait; after that the world's
// frames drive it, at 60 frames per simulated second. The returned handle tells whether the
// routine is still running and can stop it. The trace belongs to the component and is passed by
// reference, so the component has to outlive its routines.
struct Host : Component {
    std::vector<std::string> trace;
};

// The label is taken by value because a coroutine keeps its parameters across the wait, while a
// reference to a caller's temporary would dangle by then.
Routine WaitsOnce(Host& h, detail::WaitAwaiter wait, std::string label) {
    h.trace.push_back(label + ":begin@" + std::to_string(Time::FrameCount()));
    co_await wait;
    h.trace.push_back(label + ":end@" + std::to_string(Time::FrameCount()));
}

// Never ends by itself. It adds one entry when started and one per frame, so n frames leave n + 1
// entries.
Routine Ticker(Host& h) {
    for (int i = 0;; ++i) {
        h.trace.push_back("tick" + std::to_string(i));
        co_await NextFrame();
    }
}

Routine Child(Host& h) {
    h.trace.push_back("child:start");
    co_await Seconds(0.1);
    h.trace.push_back("child:end");
}

Routine Parent(Host& h) {
    h.trace.push_back("parent:start");
    co_await Child(h);
    h.trace.push_back("parent:end");
}

Routine Thrower(Host& h) {
    co_await NextFrame();
    // Thrown after a wait, so the exception arises while the engine resumes the routine, not
    // inside StartRoutine.
    throw std::runtime_error("routine failed");
}

}  // namespace

class Routines : public ::testing::Test {
protected:
    testsupport::TestWorld world;
    // Must stay below world: members are initialised in order, and creating the object needs the
    // world's engine.
    Host& host = SceneObject::Create("Host").AddComponent<Host>();
};

TEST_F(Routines, RunAtOnceToTheFirstWait) {
    host.StartRoutine(WaitsOnce(host, NextFrame(), "r"));
    EXPECT_EQ(host.trace, (std::vector<std::string>{"r:begin@0"}));
}

TEST_F(Routines, ZeroSecondsResumesOnTheNextFrame) {
    world.Frame();
    host.StartRoutine(WaitsOnce(host, Seconds(0), "r"));
    world.Frame();
    EXPECT_EQ(host.trace, (std::vector<std::string>{"r:begin@1", "r:end@2"}));
}

TEST_F(Routines, ScaledWaitResumesAtTheFirstFrameAfterItsTime) {
    host.StartRoutine(WaitsOnce(host, Seconds(0.5), "r"));
    // 29 frames are about 0.483 s, just short of the wait; the 30th reaches 0.5 s.
    world.Frames(29);
    EXPECT_EQ(host.trace.size(), 1u);
    world.Frame();  // 30 frames = 0.5 s
    EXPECT_EQ(host.trace.back(), "r:end@30");
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroWhileRealWaitsGoOn) {
    host.StartRoutine(WaitsOnce(host, Seconds(0.5), "scaled"));
    host.StartRoutine(WaitsOnce(host, RealSeconds(0.5), "real"));
    Time::SetTimeScale(0.0f);
    world.Seconds(1.0);
    // One stopped second is 60 frames. The real wait ends at frame 30, while the scaled one has
    // not advanced and needs 30 more frames after time resumes, ending at 60 + 30 = 90.
    EXPECT_EQ(host.trace, (std::vector<std::string>{"scaled:begin@0", "real:begin@0", "real:end@30"}));
    Time::SetTimeScale(1.0f);
    world.Seconds(0.5);
    EXPECT_EQ(host.trace.back(), "scaled:end@90");
}

TEST_F(Routines, DeactivatingTheObjectEndsItsRoutines) {
    RoutineHandle h = host.StartRoutine(Ticker(host));
    world.Frames(2);
    host.GetSceneObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    world.Frames(3);
    // tick0 comes from the start and the next two from the two frames; the three frames after
    // deactivation add nothing.
    EXPECT_EQ(host.trace, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
    host.GetSceneObject().SetActive(true);
    world.Frames(2);
    EXPECT_EQ(host.trace.size(), 3u) << "a stopped routine does not come back with the object";
}

TEST_F(Routines, DisablingOnlyTheComponentKeepsItsRoutines) {
    RoutineHandle h = host.StartRoutine(Ticker(host));
    host.SetEnabled(false);
    world.Frames(2);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(host.trace.size(), 3u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    host.GetSceneObject().SetActive(false);
    RoutineHandle h = host.StartRoutine(Ticker(host));
    EXPECT_FALSE(h.IsRunning());
    // Ticker records before its first wait, so an empty trace shows that the refused routine's
    // body never began.
    EXPECT_TRUE(host.trace.empty());
    EXPECT_TRUE(world.log().HasContaining("is inactive"));
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
    RoutineHandle a = host.StartRoutine(Ticker(host));
    RoutineHandle b = host.StartRoutine(WaitsOnce(host, Seconds(10), "long"));
    host.StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    world.Frames(3);
    // The start already recorded tick0, so it is tick1 that would betray a routine still running.
    EXPECT_EQ(std::count(host.trace.begin(), host.trace.end(), "tick1"), 0);
    // Stopping again is harmless: the handle stays ended, the other routine
    // runs on, nothing is reported, and the record may serve a new routine.
    const std::size_t errors = world.log().ErrorCount();
    host.StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(world.engine().ActiveRoutineCount(), 1u);
    EXPECT_EQ(world.log().ErrorCount(), errors);
    RoutineHandle c = host.StartRoutine(Ticker(host));
    host.StopRoutine(a);
    EXPECT_TRUE(c.IsRunning()) << "a stale handle does not stop the routine that reuses its record";
    // The two are b, still in its long wait, and c.
    EXPECT_EQ(world.engine().ActiveRoutineCount(), 2u);
}

TEST_F(Routines, AwaitingARoutineRunsItAsAChild) {
    host.StartRoutine(Parent(host));
    EXPECT_EQ(host.trace, (std::vector<std::string>{"parent:start", "child:start"}));
    world.Seconds(0.2);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"parent:start", "child:start", "child:end", "parent:end"}));
    // The child's 0.1 s wait and the parent's continuation both fit into the 0.2 s, so neither
    // routine is left.
    EXPECT_EQ(world.engine().ActiveRoutineCount(), 0u);
}

TEST_F(Routines, UntilAndWhileCheckFromTheNextFrame) {
    bool flag = true;
    // State comes in as parameters, which the coroutine keeps itself; captures would stay in the
    // lambda object and depend on its lifetime.
    auto r = [](Host& h, bool& f) -> Routine {
        co_await Until([&f] { return f; });
        h.trace.push_back("until");
        co_await While([&f] { return f; });
        h.trace.push_back("while");
    };
    host.StartRoutine(r(host, flag));
    EXPECT_TRUE(host.trace.empty()) << "a true condition still waits for the next frame";
    world.Frame();
    EXPECT_EQ(host.trace, (std::vector<std::string>{"until"}));
    world.Frames(3);
    EXPECT_EQ(host.trace.size(), 1u);
    flag = false;
    world.Frame();
    EXPECT_EQ(host.trace.back(), "while");
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    struct Late : Component {
        std::vector<std::string>* trace = nullptr;
        void LateUpdate() override { trace->push_back("late"); }
    };
    SceneObject::Create("L").AddComponent<Late>().trace = &host.trace;
    world.Frame();
    // Drops the "late" entry of the frame before, so the comparison covers a single frame:
    // NextFrame resumes ahead of LateUpdate, EndOfFrame behind it.
    host.trace.clear();
    auto r = [](Host& h) -> Routine {
        co_await NextFrame();
        h.trace.push_back("resumed");
        co_await EndOfFrame();
        h.trace.push_back("end-of-frame");
    };
    host.StartRoutine(r(host));
    world.Frame();
    EXPECT_EQ(host.trace, (std::vector<std::string>{"resumed", "late", "end-of-frame"}));
}

TEST_F(Routines, AnExceptionEndsTheRoutineAndIsLogged) {
    RoutineHandle h = host.StartRoutine(Thrower(host));
    world.Frame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world.log().Count("runtime_error: routine failed (in routine of Host on 'Host')"), 1u);
}

TEST_F(Routines, PendingOperationsResumeWhenDone) {
    struct Op : PendingOperation {
        bool done = false;
        bool IsDone() const override { return done; }
    };
    auto op = std::make_shared<Op>();
    auto r = [](Host& h, std::shared_ptr<Op> o) -> Routine {
        // Awaiting an operation yields the same shared pointer, so the caller can read results
        // from it.
        auto same = co_await o;
        h.trace.push_back(same == o ? "done" : "other");
    };
    host.StartRoutine(r(host, op));
    world.Frames(3);
    EXPECT_TRUE(host.trace.empty());
    op->done = true;
    world.Frame();
    EXPECT_EQ(host.trace, (std::vector<std::string>{"done"}));
}

TEST_F(Routines, ARoutineCanStopItself) {
    RoutineHandle self;
    auto r = [](Host& h, RoutineHandle& me) -> Routine {
        co_await NextFrame();
        h.StopRoutine(me);
        h.trace.push_back("after stop");  // runs to the next suspension, then ends
        co_await NextFrame();
        h.trace.push_back("never");
    };
    // The handle is assigned after StartRoutine returns. The routine may use it through its
    // reference because it first waits a frame.
    self = host.StartRoutine(r(host, self));
    world.Frames(3);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"after stop"}));
    EXPECT_FALSE(self.IsRunning());
}
