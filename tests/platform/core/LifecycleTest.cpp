// Life-cycle order, activation, destruction and exception containment.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/RunFailures.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Runs a small engine world frame by frame and checks when component callbacks fire, what
// destruction does and how exceptions are contained. Recorder components append their label and
// the callback's name to one list that lives as long as the process, and many tests compare that
// list with an expected sequence. Scenes come either from JSON text or from objects created in
// code, and nothing moves on until the test asks the world for frames or seconds. The fixture
// empties the list once its world is built, so entries of an earlier test cannot leak in; within a
// test, clearing it separates one phase from the next.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// The label starts as "?", so callbacks that run inside AddComponent, before a test can assign a
// label, are recorded as "?.Awake" and "?.OnEnable". Update records its entry before it throws, so
// a failing call still leaves a trace.
class Recorder : public Component {
public:
    std::string label = "?";
    bool throwInUpdate = false;
    bool deactivateInAwake = false;
    // The names given here are the keys that scene JSON uses to set the fields, as in "label":
    // "a".
    static void Describe(TypeBuilder<Recorder>& t) {
        t.Field("label", &Recorder::label);
        t.Field("throwInUpdate", &Recorder::throwInUpdate);
    }
    void Awake() override { Events().push_back(label + ".Awake"); }
    void OnEnable() override { Events().push_back(label + ".OnEnable"); }
    void Start() override { Events().push_back(label + ".Start"); }
    void Update() override {
        Events().push_back(label + ".Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void OnDisable() override { Events().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Events().push_back(label + ".OnDestroy"); }
};

// Overrides no callback, which makes it the counterpart to Recorder in the update mask test and a
// silent target for the query test.
class Plain : public Component {};

}  // namespace

// Makes the "type": "Recorder" entries in the scene texts resolvable. Plain needs no registration
// because it is added through AddComponent alone.
TAVREL_REGISTER_COMPONENT(Recorder)

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Events().clear(); }
    testsupport::TestWorld world;
};

TEST_F(Lifecycle, SceneLoadAwakesEveryObjectBeforeAnyStartAndStartsBeforeFirstUpdate) {
    world.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}],
         "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}
    ]})");
    // Awake and OnEnable run as a pair for one component before the next one is woken, in file
    // order with a parent before its child. Start is absent because it waits for the first frame.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake",
                                                  "c.OnEnable"}));
    Events().clear();
    world.Frame();
    // All three Starts come before the first Update; they are not interleaved per object.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update",
                                                  "c.Update"}));
}

TEST_F(Lifecycle, LoadingAnotherSceneDestroysTheOldOneFirst) {
    world.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "old"}]}]})", "One");
    world.Frame();
    Events().clear();
    world.Load(R"({"objects": [{"name": "B", "components": [{"type": "Recorder", "label": "new"}]}]})", "Two");
    // The clear above drops the first frame's entries, so this is exactly what the second load
    // caused: the old scene is torn down completely before the new one wakes.
    EXPECT_EQ(Events(), (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable"}));
    EXPECT_EQ(world.engine().ActiveScene()->GetName(), "Two");
}

TEST_F(Lifecycle, ObjectCreatedInactiveIsAwokenAtItsFirstActivation) {
    world.Load(R"({"objects": [{"name": "Sleeper", "active": false,
        "components": [{"type": "Recorder", "label": "s"}]}]})");
    world.Frames(2);
    EXPECT_TRUE(Events().empty());
    SceneObject* go = world.engine().FindSceneObject("Sleeper");
    ASSERT_EQ(go, nullptr) << "inactive objects are not found by name lookups of active objects";
    // Passing true includes components on inactive objects, which the lookup by name above skips.
    auto* rec = world.engine().FindFirst<Recorder>(true);
    ASSERT_NE(rec, nullptr);
    rec->GetSceneObject().SetActive(true);
    // SetActive runs Awake and OnEnable before it returns; no frame has passed since the call.
    EXPECT_EQ(Events(), (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
    world.Frame();
    EXPECT_EQ(Events().back(), "s.Update");
    // Entries 0 and 1 are Awake and OnEnable, so Start has to be entry 2, ahead of the Update at
    // the end.
    EXPECT_EQ(Events()[2], "s.Start");
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
    world.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "enabled": false}]}]})");
    world.Frames(2);
    // Awake depends on the object being active, not on the component being enabled, so it runs
    // here while OnEnable, Start and Update are held back.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake"}));
    // FindFirst without an argument still returns a disabled component, as long as its object is
    // active.
    world.engine().FindFirst<Recorder>()->SetEnabled(true);
    world.Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject& go = SceneObject::Create("Doomed");
    auto& rec = go.AddComponent<Recorder>();
    rec.label = "d";
    Ref<Recorder> ref(&rec);
    world.Frame();
    Destroy(&go);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    // The pending destruction is carried out in this frame. Afterwards go and rec dangle, and ref
    // is the one handle that may still be used: it tests as null, and reading through it throws.
    world.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_THROW(ref->label, MissingReferenceError);
    EXPECT_EQ(Events().back(), "d.OnDestroy");
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    SceneObject& go = SceneObject::Create("Later");
    Ref<SceneObject> ref(&go);
    Destroy(&go, 0.5);
    world.Seconds(0.4);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    world.Seconds(2.0);
    EXPECT_TRUE(ref) << "frozen while time is stopped";
    Time::SetTimeScale(1.0f);
    // Scaled time is now 0.4 + 0 + 0.2 = 0.6 s, past the 0.5 s delay. The two stopped seconds add
    // nothing.
    world.Seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildren) {
    SceneObject& parent = SceneObject::Create("P");
    SceneObject& child = SceneObject::Create("C");
    child.GetTransform().SetParent(&parent.GetTransform());
    child.AddComponent<Recorder>().label = "child";
    Ref<SceneObject> childRef(&child);
    // Unlike Destroy, this takes effect before it returns, so the child's OnDisable and OnDestroy
    // are already recorded without a frame in between.
    DestroyImmediate(&parent);
    EXPECT_FALSE(childRef);
    // The label is set after AddComponent, which already ran Awake and OnEnable.
    EXPECT_EQ(Events(), (std::vector<std::string>{"?.Awake", "?.OnEnable", "child.OnDisable", "child.OnDestroy"}));
    world.Frame();
}

TEST_F(Lifecycle, AnExceptionFailsOnlyTheCallThatRaisedIt) {
    SceneObject& go = SceneObject::Create("Broken");
    auto& bad = go.AddComponent<Recorder>();
    bad.label = "bad";
    bad.throwInUpdate = true;
    auto& good = SceneObject::Create("Fine").AddComponent<Recorder>();
    good.label = "good";
    world.Frames(2);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "good.Update"), 2);
    // The count of 2 also shows that a component which threw is not switched off: its Update is
    // called again in the second frame and is logged again.
    EXPECT_EQ(world.log().Count("runtime_error: boom (in Update of Recorder on 'Broken')"), 2u);
}

TEST_F(Lifecycle, ContainedExceptionsAreCountedWhenTheOwnerAsksForIt) {
    auto& bad = SceneObject::Create("Broken").AddComponent<Recorder>();
    bad.throwInUpdate = true;
    world.Frame();  // no RunFailures service yet: contained, logged, not counted
    RunFailureCounts counts;
    world.engine().AddService(std::make_unique<RunFailures>(counts), false);
    world.Frames(3);
    // Three frames with one throw each give 3. The failure from before the service was added is
    // not counted afterwards.
    EXPECT_EQ(counts.Count(RunFailureKind::ContainedError), 3);
    EXPECT_EQ(counts.Total(), 3);
    bad.throwInUpdate = false;
    world.Frames(2);
    EXPECT_EQ(counts.Total(), 3);
}

TEST_F(Lifecycle, MissingReferenceIsContainedAndNamesTheCaller) {
    // target is never assigned, so the arrow in Update throws before SetPosition is reached.
    struct UsesRef : Component {
        Ref<Transform> target;
        void Update() override { target->SetPosition(Vector3(1, 0, 0)); }
    };
    SceneObject::Create("User").AddComponent<UsesRef>();
    world.Frame();
    EXPECT_EQ(world.log().ErrorCount(), 1u);
    // The message is checked in two fragments, leaving out the name of the local type that stands
    // between them.
    EXPECT_TRUE(world.log().HasContaining("is not assigned (in Update of"));
    EXPECT_TRUE(world.log().HasContaining("on 'User')"));
}

TEST_F(Lifecycle, OnlyComponentsWithAnUpdateAreWalked) {
    // The mask holds a bit per callback that a type overrides; without the update bit a component
    // is left out of the per-frame walk.
    EXPECT_EQ(detail::CallbackMaskOf<Plain>() & detail::kCbUpdate, 0u);
    EXPECT_NE(detail::CallbackMaskOf<Recorder>() & detail::kCbUpdate, 0u);
}

TEST_F(Lifecycle, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
    struct Counter : Component {
        int fixed = 0, frames = 0;
        void FixedUpdate() override { ++fixed; }
        void Update() override { ++frames; }
    };
    auto& c = SceneObject::Create("Counter").AddComponent<Counter>();
    world.Seconds(1.0);  // 60 frames, 50 physics steps
    EXPECT_EQ(c.frames, 60);
    // 50 steps in one second means a step of 0.02 s, against frames of 1/60 s, so the two counters
    // drift apart even at normal speed.
    EXPECT_EQ(c.fixed, 50);
    Time::SetTimeScale(0.0f);
    world.Seconds(1.0);
    // The stopped second still brings 60 more frames, 60 + 60 = 120, while the step count stays at
    // 50.
    EXPECT_EQ(c.frames, 120);
    EXPECT_EQ(c.fixed, 50);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_GT(Time::UnscaledDeltaTime(), 0.0f);
}

TEST_F(Lifecycle, KeepAcrossLoadsKeepsARootAcrossSingleLoads) {
    world.Load(R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder", "label": "k"}]},
                               {"name": "Temp"}]})", "One");
    SceneObject* keeper = world.engine().FindSceneObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    KeepAcrossLoads(*keeper);
    // An empty scene replaces the first one, so whatever is still found afterwards survived
    // because it was kept.
    world.Load(R"({"objects": []})", "Two");
    EXPECT_NE(world.engine().FindSceneObject("Keeper"), nullptr);
    EXPECT_EQ(world.engine().FindSceneObject("Temp"), nullptr);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "k.OnDestroy"), 0);
}

TEST_F(Lifecycle, AnAwakeFindsObjectsLaterInTheSameSceneFile) {
    struct Finder : Component {
        bool found = false;
        // Runs while the scene is being woken. It finds the Recorder of a later entry only if the
        // objects of the scene exist before the first Awake is called.
        void Awake() override { found = FindFirst<Recorder>() != nullptr; }
    };
    // The static makes the registration happen once per process, even when the test is repeated;
    // registering the same component again would be refused.
    static const bool registered = (RegisterComponent<Finder>("LifecycleFinder"), true);
    (void)registered;
    world.Load(R"({"objects": [
        {"name": "First", "components": [{"type": "LifecycleFinder"}]},
        {"name": "Later", "components": [{"type": "Recorder", "label": "later"}]},
        {"name": "Off", "active": false, "children": [{"name": "Child", "components": [{"type": "Recorder"}]}]}
    ]})");
    EXPECT_TRUE(FindFirst<Finder>()->found);
    EXPECT_EQ(Events(), (std::vector<std::string>{"later.Awake", "later.OnEnable"}))
        << "objects under an inactive parent stay asleep";
}

// Queries remember a miss until something may have become findable; each way
// a component can appear must make the next query look again.
TEST_F(Lifecycle, AQueryThatMissedFindsAComponentThatAppearsLater) {
    // appear brings a Plain into being in one particular way and returns it, so the loop can
    // compare it with what the next query finds.
    struct Case {
        const char* how;
        std::function<Plain*(testsupport::TestWorld&)> appear;
    };
    const Case cases[] = {
        {"added to an active object", [](testsupport::TestWorld&) {
             return &SceneObject::Create("Host").AddComponent<Plain>();
         }},
        {"its object activated", [](testsupport::TestWorld& w) {
             SceneObject& go = SceneObject::Create("Host");
             go.SetActive(false);
             Plain& p = go.AddComponent<Plain>();
             // Queries while the component exists but is hidden, so the miss is remembered again
             // and SetActive alone has to make the next query look afresh.
             EXPECT_EQ(w.engine().FindFirst<Plain>(), nullptr);
             go.SetActive(true);
             return &p;
         }},
        {"its parent activated", [](testsupport::TestWorld& w) {
             SceneObject& parent = SceneObject::Create("Parent");
             parent.SetActive(false);
             SceneObject& child = SceneObject::Create("Child");
             Plain& p = child.AddComponent<Plain>();
             // The child was active when it got its component; moving it under an inactive parent
             // is what hides it.
             child.GetTransform().SetParent(&parent.GetTransform());
             EXPECT_EQ(w.engine().FindFirst<Plain>(), nullptr);
             parent.SetActive(true);
             return &p;
         }},
        {"its staging scene activated", [](testsupport::TestWorld& w) {
             Scene& staging = w.engine().CreateStagingScene("Staged");
             Plain& p = SceneObject::Create("Host", &staging).AddComponent<Plain>();
             EXPECT_EQ(w.engine().FindFirst<Plain>(), nullptr);
             w.engine().ActivateScene(staging);
             return &p;
         }},
        {"moved out of a staging scene", [](testsupport::TestWorld& w) {
             Scene& staging = w.engine().CreateStagingScene("Staged");
             SceneObject& go = SceneObject::Create("Host", &staging);
             Plain& p = go.AddComponent<Plain>();
             EXPECT_EQ(w.engine().FindFirst<Plain>(), nullptr);
             SceneObject& parent = SceneObject::Create("Parent");
             // Parenting to an object outside the staging scene takes go out of it, which makes
             // the component findable without activating that scene.
             go.GetTransform().SetParent(&parent.GetTransform());
             return &p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(world.engine().FindFirst<Plain>(), nullptr);
        EXPECT_EQ(world.engine().FindFirst<Plain>(), nullptr) << "a repeated miss";
        Plain* p = c.appear(world);
        EXPECT_EQ(world.engine().FindFirst<Plain>(), p);
        // Removes this case's objects; a Plain left over would make the opening misses of the next
        // case fail.
        world.engine().UnloadAllScenesExceptKept();
    }
}
