// CallbackList and SceneEvent semantics.
#include <gtest/gtest.h>

#include "platform/core/CallbackList.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneEvent.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Exercises two callback containers: a list filled from code with member functions and lambdas,
// and a component event whose listeners can also be bound in scene JSON. The list tests mostly use
// plain objects and compare counters or a recorded order after each invocation. The event tests
// load JSON into a test world, find the components by type, fire the event and read what the
// target recorded. The JSON reaches fields and methods by the names given in each Describe, so a
// rename there must be matched in the scene text.
struct Counter {
    int a = 0, b = 0;
    void A() { ++a; }
    void B() { ++b; }
};

class Target : public Component {
public:
    int hits = 0;
    int lastInt = 0;
    std::string lastText;
    static void Describe(TypeBuilder<Target>& t) {
        t.Method("Hit", &Target::Hit);
        // The casts are needed because &Target::Take alone is ambiguous between the overloads.
        // Both share one name, so a binding to "Take" is told apart by its argument: "seven" sets
        // lastText, 7 sets lastInt.
        t.Method("Take", static_cast<void (Target::*)(int)>(&Target::Take));
        t.Method("Take", static_cast<void (Target::*)(std::string)>(&Target::Take));
    }
    void Hit() { ++hits; }
    void Take(int v) { lastInt = v; }
    void Take(std::string s) { lastText = std::move(s); }
};

class Emitter : public Component {
public:
    SceneEvent<> OnFire;
    SceneEvent<int> OnValue;
    static void Describe(TypeBuilder<Emitter>& t) {
        t.Field("OnFire", &Emitter::OnFire);
        t.Field("OnValue", &Emitter::OnValue);
    }
};

// Raises its event when disabled, as a cutscene's end marker does.
class DisableEmitter : public Component {
public:
    SceneEvent<> OnGone;
    static void Describe(TypeBuilder<DisableEmitter>& t) { t.Field("OnGone", &DisableEmitter::OnGone); }
    // Unloading a scene disables its components, so this raises the event while some roots are
    // already destroyed and others still wait.
    void OnDisable() override { OnGone.Invoke(); }
};

}  // namespace

TAVREL_REGISTER_COMPONENT(Target)
TAVREL_REGISTER_COMPONENT(Emitter)
TAVREL_REGISTER_COMPONENT(DisableEmitter)

TEST(CallbackList, IsEmptyUntilTheFirstAdditionAndAgainAfterTheLastRemoval) {
    CallbackList<> list;
    Counter c;
    EXPECT_TRUE(list.IsEmpty());
    list.Add(&c, &Counter::A);
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_TRUE(list.Remove(&c, &Counter::A));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(CallbackList, RemoveTakesOutTheLastMatchingEntryOnly) {
    CallbackList<> list;
    Counter c;
    std::vector<std::string> order;
    list.Add(&c, &Counter::A);
    list.Add([&] { order.push_back("lambda"); });
    // Equal entries are kept, not merged: A is now in the list twice, so one Invoke raises a by 2.
    list.Add(&c, &Counter::A);
    list.Add(&c, &Counter::B);
    list.Invoke();
    EXPECT_EQ(c.a, 2);
    EXPECT_TRUE(list.Remove(&c, &Counter::A));
    // One Remove takes out one of the two equal entries, 4 down to 3, so the next Invoke brings a
    // from 2 to 3 and b from 1 to 2.
    EXPECT_EQ(list.Count(), 3u);
    list.Invoke();
    EXPECT_EQ(c.a, 3);
    EXPECT_EQ(c.b, 2);
    Counter other;
    EXPECT_FALSE(list.Remove(&other, &Counter::A)) << "another target's entry does not match";
    EXPECT_TRUE(list.Remove(&c, &Counter::A));
    EXPECT_FALSE(list.Remove(&c, &Counter::A));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(CallbackList, AdditionsDuringAnInvocationCountFromTheNextOne) {
    CallbackList<> list;
    int late = 0;
    // Each run of the outer lambda adds one more inner one. The first Invoke leaves late at 0; the
    // second runs the inner lambda added before and adds another that has to wait. Were additions
    // run at once, late would be 2 at the end.
    list.Add([&] { list.Add([&] { ++late; }); });
    list.Invoke();
    EXPECT_EQ(late, 0);
    list.Invoke();
    EXPECT_EQ(late, 1);
}

TEST(CallbackList, RemovalsDuringAnInvocationDoNotSkipTheCurrentWalk) {
    CallbackList<> list;
    Counter c;
    // The remover must be added before A's entry, so that the removal happens while A's turn is
    // still to come.
    list.Add([&] { list.Remove(&c, &Counter::A); });
    list.Add(&c, &Counter::A);
    list.Invoke();
    EXPECT_EQ(c.a, 1) << "the snapshot still holds the removed entry";
    list.Invoke();
    EXPECT_EQ(c.a, 1);
}

// Removals leave holes that are squeezed out later; whatever the order of
// removals, the remaining entries run in the order they were added, and
// entries added afterwards run after them.
TEST(CallbackList, EntriesLeftAfterManyRemovalsRunInTheOrderTheyWereAdded) {
    struct Slot {
        int id = 0;
        std::vector<int>* order = nullptr;
        void Run() { order->push_back(id); }
    };
    for (const int removeStride : {1, 7, 37}) {
        SCOPED_TRACE("removal stride " + std::to_string(removeStride));
        constexpr int kCount = 100;
        std::vector<int> order;
        // Sized for both batches up front: the list is given pointers to these elements, and
        // growing the vector later would move them.
        std::vector<Slot> slots(kCount + 10);
        for (int i = 0; i < kCount + 10; ++i) slots[i] = Slot{i, &order};
        CallbackList<> list;
        for (int i = 0; i < kCount; ++i) list.Add<&Slot::Run>(&slots[i]);
        std::vector<int> kept;
        // Visits every index once (the strides are prime to 100).
        for (int k = 0; k < kCount; ++k) {
            // With stride 37 the visits start 0, 37, 74, 11: index 0 is a multiple of 3 and stays,
            // the other three are removed. Stride 1 removes from front to back instead.
            const int i = (k * removeStride) % kCount;
            if (i % 3 == 0) continue;
            EXPECT_TRUE(list.Remove<&Slot::Run>(&slots[i]));
        }
        for (int i = 0; i < kCount; i += 3) kept.push_back(i);
        for (int i = kCount; i < kCount + 10; ++i) {
            list.Add<&Slot::Run>(&slots[i]);
            kept.push_back(i);
        }
        // The multiples of 3 below 100 are 34 entries, and the 10 late ones make 44.
        EXPECT_EQ(list.Count(), kept.size());
        list.Invoke();
        EXPECT_EQ(order, kept);
        EXPECT_FALSE(list.Remove<&Slot::Run>(&slots[1])) << "a removed entry is gone for good";
    }
}

TEST(CallbackList, ACopyKeepsItsEntriesWhenTheOriginalChanges) {
    CallbackList<> list;
    Counter c;
    list.Add(&c, &Counter::A);
    list.Add(&c, &Counter::B);
    // From here the copy holds A, B while the original becomes B, B. Invoking the copy gives a = 1
    // and b = 1; invoking the original then adds 2 to b only.
    CallbackList<> copy = list;
    EXPECT_TRUE(list.Remove(&c, &Counter::A));
    list.Add(&c, &Counter::B);
    copy.Invoke();
    EXPECT_EQ(c.a, 1);
    EXPECT_EQ(c.b, 1);
    EXPECT_EQ(copy.Count(), 2u);
    list.Invoke();
    EXPECT_EQ(c.a, 1);
    EXPECT_EQ(c.b, 3);
}

TEST(CallbackList, ADestroyedTargetStaysAndItsCallIsContained) {
    testsupport::TestWorld world;
    CallbackList<> list;
    auto& t = SceneObject::Create("T").AddComponent<Target>();
    int after = 0;
    list.Add(&t, &Target::Hit);
    list.Add([&] { ++after; });
    // The list isn't told of the destruction. Its entry still counts, and calling it logs an error
    // instead of stopping the entries behind it.
    DestroyImmediate(&t.GetSceneObject());
    list.Invoke();
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(world.log().HasContaining("MissingReferenceError"));
}

TEST(SceneEvent, BoundListenersRunBeforeRunTimeOnesAndSurviveRemoveAll) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "T", "components": [{"type": "Target"}]},
        {"name": "E", "components": [{"type": "Emitter",
            "OnFire": [{"target": "T", "component": "Target", "method": "Hit"},
                       {"target": "T", "component": "Target", "method": "Take", "args": ["seven"]},
                       {"target": "T", "component": "Target", "method": "Take", "args": [7]}],
            "OnValue": [{"target": "T", "component": "Target", "method": "Take", "dynamic": true}]}]}
    ]})");
    auto* e = FindFirst<Emitter>();
    auto* t = FindFirst<Target>();
    ASSERT_TRUE(e && t);
    std::vector<int> seen;
    // Records hits at the moment it runs, so a seen value of 1 proves that the bound Hit came
    // first.
    e->OnFire.AddListener([&] { seen.push_back(t->hits); });
    e->OnFire.Invoke();
    EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(t->lastText, "seven");
    EXPECT_EQ(t->lastInt, 7);
    EXPECT_EQ(seen, std::vector<int>{1});
    // Drops only the lambda: the next Invoke still raises hits to 2, while seen stays at one
    // element.
    e->OnFire.RemoveAllListeners();
    e->OnFire.Invoke();
    EXPECT_EQ(t->hits, 2);
    EXPECT_EQ(seen.size(), 1u);
    // A dynamic binding passes on the event's own argument in place of stored args, so 42 replaces
    // the 7 left by OnFire.
    e->OnValue.Invoke(42);
    EXPECT_EQ(t->lastInt, 42);
}

TEST(SceneEvent, SceneObjectMethodsCanBeBound) {
    testsupport::TestWorld world;
    // Without a "component" entry the binding addresses the scene object itself.
    world.Load(R"({"objects": [
        {"name": "Door"},
        {"name": "E", "components": [{"type": "Emitter",
            "OnFire": [{"target": "Door", "method": "SetActive", "args": [false]}]}]}
    ]})");
    FindFirst<Emitter>()->OnFire.Invoke();
    // The door is inactive, not destroyed; the lookup by name passes over inactive objects.
    EXPECT_EQ(world.engine().FindSceneObject("Door"), nullptr);
}

// Roots die one at a time when a scene unloads: a listener of the same scene
// may be gone already (listed before the emitter) or be about to go (after it).
// Neither bound call runs and neither is an error; run-time listeners still run.
TEST(SceneEvent, AnEventRaisedWhileItsSceneUnloadsSkipsBoundListenersOfThatScene) {
    testsupport::TestWorld world;
    Scene* level = world.Load(R"({"objects": [
        {"name": "Before", "components": [{"type": "Target"}]},
        {"name": "E", "components": [{"type": "DisableEmitter",
            "OnGone": [{"target": "Before", "component": "Target", "method": "Hit"},
                       {"target": "After", "component": "Target", "method": "Hit"}]}]},
        {"name": "After", "components": [{"type": "Target"}]}
    ]})", "Level");
    ASSERT_NE(level, nullptr);
    // Fetched before the unload, and still valid inside the listener because After is listed
    // behind the emitter and dies later.
    Target* after = world.engine().FindSceneObject("After")->GetComponent<Target>();
    auto* emitter = FindFirst<DisableEmitter>();
    ASSERT_TRUE(after && emitter);
    // Starts at -1 so that a listener that never ran can't be mistaken for one that saw 0 hits.
    int afterHitsSeen = -1;
    emitter->OnGone.AddListener([&] { afterHitsSeen = after->hits; });
    world.engine().UnloadScene(*level);
    EXPECT_EQ(afterHitsSeen, 0);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_FALSE(world.engine().IsTearingDown());
}

TEST(SceneEvent, ADeadListenerDuringPlayIsStillReported) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "T", "components": [{"type": "Target"}]},
        {"name": "E", "components": [{"type": "Emitter",
            "OnFire": [{"target": "T", "component": "Target", "method": "Hit"}]}]}
    ]})");
    // Destroyed on its own, with no unload in progress, so the dead target is an error here.
    DestroyImmediate(world.engine().FindSceneObject("T"));
    FindFirst<Emitter>()->OnFire.Invoke();
    EXPECT_TRUE(world.log().HasContaining("MissingReferenceError"));
}
