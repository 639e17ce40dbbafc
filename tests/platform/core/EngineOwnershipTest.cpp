// Objects belong to the engine of their scene: two engines in one process
// keep their objects, callbacks and time apart, on one thread or on two.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Transform.h"

using namespace platform;

namespace {

// Counts its own callbacks and records what the engine-wide facades return
// while it runs.
class EngineProbe : public Component {
public:
    std::string label;
    int enables = 0, disables = 0, starts = 0, updates = 0, routineSteps = 0;
    Engine* seenInUpdate = nullptr;
    Engine* seenInEnable = nullptr;
    std::int64_t frameSeen = 0;
    double scaledTimeSeen = 0.0;
    static void Describe(TypeBuilder<EngineProbe>& t) { t.Field("label", &EngineProbe::label); }
    void OnEnable() override {
        ++enables;
        seenInEnable = Engine::CurrentOrNull();
    }
    void OnDisable() override { ++disables; }
    void Start() override { ++starts; }
    void Update() override {
        ++updates;
        seenInUpdate = Engine::CurrentOrNull();
        frameSeen = Time::FrameCount();
        scaledTimeSeen = Time::ScaledTime();
    }
};

Routine CountFrames(EngineProbe& p) {
    for (;;) {
        co_await NextFrame();
        ++p.routineSteps;
    }
}

}  // namespace

TAVREL_REGISTER_COMPONENT(EngineProbe)

// The reported fault: toggling an object of engine A while B was current ran
// A's component in B's update list and dropped B's own component from it.
TEST(EngineOwnership, TogglingAnObjectWhileAnotherEngineIsCurrentKeepsBothUpdateListsIntact) {
    Engine a;
    EngineProbe& pa = SceneObject::Create("A").AddComponent<EngineProbe>();
    Engine b;  // now current
    EngineProbe& pb = SceneObject::Create("B").AddComponent<EngineProbe>();
    ASSERT_EQ(&Engine::Current(), &b);
    a.Step(0.01);
    b.Step(0.01);
    ASSERT_EQ(pa.updates, 1);
    ASSERT_EQ(pb.updates, 1);

    pa.GetSceneObject().SetActive(false);
    pa.GetSceneObject().SetActive(true);
    EXPECT_EQ(pa.seenInEnable, &a) << "A's callbacks run with A current";
    EXPECT_EQ(&Engine::Current(), &b) << "and B is current again afterwards";

    b.Step(0.01);
    EXPECT_EQ(pb.updates, 2) << "B's component is still in B's list";
    EXPECT_EQ(pa.updates, 1) << "A's component is not in B's list";
    a.Step(0.01);
    EXPECT_EQ(pa.updates, 2);
    EXPECT_EQ(pb.updates, 2);
    EXPECT_EQ(pa.seenInUpdate, &a);
    EXPECT_EQ(pb.seenInUpdate, &b);

    // Enabling, adding and routines go through the object's engine as well.
    pa.SetEnabled(false);
    pa.SetEnabled(true);
    auto& extra = pa.GetSceneObject().AddComponent<EngineProbe>();
    EXPECT_EQ(extra.seenInEnable, &a);
    pa.StartRoutine(CountFrames(pa));
    EXPECT_EQ(a.ActiveRoutineCount(), 1u);
    EXPECT_EQ(b.ActiveRoutineCount(), 0u);
    b.Step(0.01);
    EXPECT_EQ(pa.routineSteps, 0);
    a.Step(0.01);
    EXPECT_EQ(pa.routineSteps, 1);
    EXPECT_EQ(extra.updates, 1);
    EXPECT_EQ(pb.updates, 3);

    // Destroy through the free helper reaches the object's own engine.
    Destroy(&pa.GetSceneObject());
    a.Step(0.01);
    EXPECT_EQ(a.FindFirst<EngineProbe>(), nullptr);
    EXPECT_EQ(b.FindFirst<EngineProbe>(), &pb);
}

TEST(EngineOwnership, StaticFacadesReadTheEngineThatRunsTheFrame) {
    Engine a;
    EngineProbe& pa = SceneObject::Create("A").AddComponent<EngineProbe>();
    Engine b;
    EngineProbe& pb = SceneObject::Create("B").AddComponent<EngineProbe>();
    for (int i = 0; i < 3; ++i) a.Step(0.1);
    b.Step(0.02);
    EXPECT_EQ(pa.frameSeen, 3);
    EXPECT_NEAR(pa.scaledTimeSeen, 0.3, 1e-9);
    EXPECT_EQ(pb.frameSeen, 1);
    EXPECT_NEAR(pb.scaledTimeSeen, 0.02, 1e-9);
}

// Lines that reach a sink which stays quiet while the log is switched off.
class QuietWhenOff final : public ILogSink {
public:
    std::vector<std::string> lines;
    void Write(LogLevel, std::string_view text, bool) override { lines.emplace_back(text); }
};

// The ad framework switches its run's log off; another engine's run (and what
// is logged outside any engine) keeps its lines.
TEST(EngineOwnership, SwitchingTheLogOffSilencesOnlyTheEngineThatDidIt) {
    QuietWhenOff sink;
    Log::AddSink(&sink);
    {
        Engine a;  // a new engine is its thread's current one
        Log::Enabled(false);
        Log::Info("from a");
        {
            Engine b;
            EXPECT_TRUE(Log::IsEnabled());
            Log::Info("from b");
        }
        EXPECT_FALSE(Log::IsEnabled());
        Log::Info("from a again");
    }
    Log::Info("outside");
    Log::RemoveSink(&sink);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"from b", "outside"}));
}

// Using an object of one engine through another is refused, never silent: an
// assertion in debug builds, an error naming both engines in release builds.
TEST(EngineOwnership, UsingAnObjectThroughAnotherEngineIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* operation;
        std::function<void(Engine& b, SceneObject& objectOfA, EngineProbe& probeOfA, SceneObject& objectOfB)> use;
    };
    const Case cases[] = {
        {"SetParent", [](Engine&, SceneObject& oa, EngineProbe&, SceneObject& ob) {
             ob.GetTransform().SetParent(&oa.GetTransform());
         }},
        {"MoveSubtree", [](Engine& b, SceneObject& oa, EngineProbe&, SceneObject&) { b.MoveSubtree(oa, *b.ActiveScene()); }},
        {"StartRoutine", [](Engine& b, SceneObject&, EngineProbe& pa, SceneObject&) { b.StartRoutine(pa, CountFrames(pa)); }},
        {"Destroy", [](Engine& b, SceneObject& oa, EngineProbe&, SceneObject&) { b.Destroy(&oa); }},
        {"DestroyImmediate", [](Engine& b, SceneObject& oa, EngineProbe&, SceneObject&) { b.DestroyImmediate(&oa); }},
        {"KeepAcrossLoads", [](Engine& b, SceneObject& oa, EngineProbe&, SceneObject&) { b.KeepAcrossLoads(oa); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        LogCapture log;
        Engine a;
        SceneObject& oa = SceneObject::Create("ObjectOfA");
        EngineProbe& pa = oa.AddComponent<EngineProbe>();
        Engine b;
        SceneObject& ob = SceneObject::Create("ObjectOfB");
        const std::string expected = std::string(c.operation) + ": ";
#ifdef NDEBUG
        c.use(b, oa, pa, ob);
        EXPECT_TRUE(log.HasContaining(expected + "'ObjectOfA'") || log.HasContaining(expected + "Transform on 'ObjectOfA'") ||
                    log.HasContaining(expected + "EngineProbe on 'ObjectOfA'"))
            << "the error names the operation and the object";
        EXPECT_TRUE(log.HasContaining("belongs to " + a.Describe() + ", not to " + b.Describe() + "; refused"));
        a.Step(0.01);
        b.Step(0.01);
        EXPECT_TRUE(oa.IsAlive());
        EXPECT_EQ(oa.GetScene(), a.ActiveScene()) << "the object stays where it was";
        EXPECT_EQ(ob.GetTransform().GetParent(), nullptr);
        EXPECT_EQ(b.ActiveRoutineCount(), 0u);
        EXPECT_EQ(a.FindFirst<EngineProbe>(), &pa);
#else
        EXPECT_DEATH(c.use(b, oa, pa, ob), expected + ".* belongs to engine #[0-9]+, not to engine #[0-9]+");
#endif
    }
}

// Two engines on two threads, each loading its own scene file and playing it
// with interleaved operations (both threads step in lockstep): each sees only
// its own objects, callbacks and time.
TEST(EngineOwnership, TwoEnginesOnTwoThreadsSeeOnlyTheirOwnObjectsCallbacksAndTime) {
    constexpr int kFrames = 120;
    constexpr int kObjects = 20;
    std::barrier sync(2);

    struct Outcome {
        bool loaded = false;
        bool onlyOwnEngineSeen = true;
        int probesFound = 0;
        int updatesOfFirst = 0;
        int routineSteps = 0;
        int loadedEvents = 0;
        std::int64_t frames = 0;
        double scaledTime = 0.0;
        double scaledTimeSeen = 0.0;
        int destroyed = 0;
    };
    Outcome outcomes[2];

    auto play = [&](int index, double frameTime, const std::string& label) {
        Outcome& out = outcomes[index];
        Engine engine;
        std::string json = R"({"objects": [)";
        for (int i = 0; i < kObjects; ++i) {
            if (i) json += ",";
            json += R"({"name": ")" + label + std::to_string(i) + R"(", "components": [{"type": "EngineProbe", "label": ")" +
                    label + R"("}]})";
        }
        json += "]}";
        engine.SceneLoaded().Add([&](Scene*, LoadMode) { ++out.loadedEvents; });
        std::vector<LoadProblem> problems;
        sync.arrive_and_wait();  // both load at once
        Scene* scene = SceneLoading::LoadJson(Json::parse(json), label, LoadMode::Replace, &problems);
        out.loaded = scene && problems.empty();
        if (!out.loaded) {
            sync.arrive_and_drop();
            return;
        }
        std::vector<EngineProbe*> probes = engine.FindAll<EngineProbe>();
        EngineProbe* first = probes.front();
        first->StartRoutine(CountFrames(*first));
        for (int f = 0; f < kFrames; ++f) {
            sync.arrive_and_wait();
            engine.Step(frameTime);
            // Interleaved operations on this engine's objects.
            SceneObject& toggled = probes[1 + f % (kObjects - 2)]->GetSceneObject();
            toggled.SetActive(!toggled.ActiveSelf());
            if (f % 10 == 0) SceneObject::Create(label + "Extra").AddComponent<EngineProbe>().label = label;
            if (f % 10 == 5) {
                if (auto* extra = engine.FindSceneObject(label + "Extra")) {
                    Destroy(extra);
                    ++out.destroyed;
                }
            }
            for (EngineProbe* p : engine.FindAll<EngineProbe>(true)) {
                if (p->label != label) out.onlyOwnEngineSeen = false;
                if (p->seenInUpdate && p->seenInUpdate != &engine) out.onlyOwnEngineSeen = false;
                if (p->seenInEnable && p->seenInEnable != &engine) out.onlyOwnEngineSeen = false;
            }
        }
        out.probesFound = static_cast<int>(engine.FindAll<EngineProbe>(true).size());
        out.updatesOfFirst = first->updates;
        out.routineSteps = first->routineSteps;
        out.frames = engine.FrameCount();
        out.scaledTime = engine.ScaledTime();
        out.scaledTimeSeen = first->scaledTimeSeen;
    };

    std::thread ta(play, 0, 1.0 / 60.0, "a");
    std::thread tb(play, 1, 1.0 / 30.0, "b");
    ta.join();
    tb.join();

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "engine a" : "engine b");
        const Outcome& o = outcomes[i];
        ASSERT_TRUE(o.loaded);
        EXPECT_TRUE(o.onlyOwnEngineSeen);
        EXPECT_EQ(o.loadedEvents, 1);
        EXPECT_EQ(o.frames, kFrames);
        EXPECT_EQ(o.updatesOfFirst, kFrames);
        EXPECT_EQ(o.routineSteps, kFrames);
        EXPECT_EQ(o.destroyed, kFrames / 10);
        EXPECT_EQ(o.probesFound, kObjects) << "every extra object was destroyed again";
        EXPECT_DOUBLE_EQ(o.scaledTimeSeen, o.scaledTime);
    }
    EXPECT_NEAR(outcomes[0].scaledTime, kFrames / 60.0, 1e-9);
    EXPECT_NEAR(outcomes[1].scaledTime, kFrames / 30.0, 1e-9);
}
