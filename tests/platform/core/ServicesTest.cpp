// The engine's service registry (lookup, errors, destruction order) and the
// single-instance rule whose slots live in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Services.h"
#include "platform/core/SingleInstance.h"
#include "platform/math/RandomService.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// ------------------------------------------------------------------ registry

struct Trail {
    // Entries stand in the order the destructors ran, so comparing the whole vector checks the
    // order as well as the text.
    std::vector<std::string> destroyed;
};

// Records its own destruction and whether the service created before it was
// still there at that moment.
template <int N>
struct Recorder {
    // Both references are used again in the destructor, so the trail and the registry must outlive
    // the recorder.
    Recorder(Trail& trail, Services& services) : trail(trail), services(services) {}
    ~Recorder() {
        std::string entry = "R" + std::to_string(N);
        // The lookup runs while the registry is being torn down, so Has must still answer then.
        // The constexpr test keeps R0 from asking about a Recorder<-1>.
        if constexpr (N > 0) entry += services.Has<Recorder<N - 1>>() ? " (R" + std::to_string(N - 1) + " there)" : "";
        // This part shows up when the order is wrong. If R0 went first while R1 was still
        // registered, its entry would read "R0 (R1 still there!)".
        if (services.Has<Recorder<N + 1>>()) entry += " (R" + std::to_string(N + 1) + " still there!)";
        trail.destroyed.push_back(entry);
    }
    Trail& trail;
    Services& services;
};

// Counts the frames the engine drives it through, so the number tells whether the service is part
// of the loop.
struct Counter final : EngineSystem {
    int frames = 0;
    void OnFrameStart(float) override { ++frames; }
};

// No test adds this type, so every lookup of it has to miss.
struct NeverCreated {};

TEST(Services, FindGetAndHaveAnswerByType) {
    Services services;
    EXPECT_EQ(services.Find<Counter>(), nullptr);
    // Add hands back a reference to the object the registry now owns. The checks below compare
    // addresses, so an equal copy would not pass.
    Counter& added = services.Add(std::make_unique<Counter>());
    EXPECT_EQ(services.Find<Counter>(), &added);
    EXPECT_EQ(&services.Get<Counter>(), &added);
    EXPECT_TRUE(services.Has<Counter>());
    EXPECT_FALSE(services.Has<NeverCreated>());
}

TEST(Services, AMissingServiceIsAnErrorNamingIt) {
    Engine engine;
    try {
        engine.Service<NeverCreated>();
        // Reached when the lookup returns instead of throwing. FAIL then ends the test.
        FAIL() << "expected MissingServiceError";
    } catch (const MissingServiceError& e) {
        // The expected name is fully qualified, so moving or renaming NeverCreated means changing
        // this text too.
        EXPECT_EQ(e.TypeName(), "platform::(anonymous namespace)::NeverCreated");
        EXPECT_NE(std::string(e.what()).find("NeverCreated"), std::string::npos);
    }
}

TEST(Services, ASecondServiceOfATypeIsRefusedAndTheFirstKept) {
    Services services;
    Counter& first = services.Add(std::make_unique<Counter>());
    // The refusal is an exception, and the registry must be unchanged after it: the lookup still
    // gives the first object, and the list of systems holds one entry, not two.
    EXPECT_THROW(services.Add(std::make_unique<Counter>()), DuplicateServiceError);
    EXPECT_EQ(services.Find<Counter>(), &first);
    EXPECT_EQ(services.Systems().size(), 1u);
}

TEST(Services, DrivenServicesRunInTheFrameLoopAndUndrivenOnesDoNot) {
    Engine engine;
    Counter& driven = engine.AddService(std::make_unique<Counter>());
    // Services are keyed by type and a second Counter would be refused, so the undriven service
    // needs a type of its own.
    struct Quiet final : EngineSystem {
        int frames = 0;
        void OnFrameStart(float) override { ++frames; }
    };
    // The false argument registers the service without having the frame loop drive it. It still
    // belongs to the engine and can be looked up.
    Quiet& quiet = engine.AddService(std::make_unique<Quiet>(), false);
    engine.Step(0.016);
    engine.Step(0.016);
    EXPECT_EQ(driven.frames, 2);
    EXPECT_EQ(quiet.frames, 0);
}

TEST(Services, DestroyedNewestFirstEachSeeingOnlyTheOlderOnes) {
    Trail trail;
    {
        // The registry lives in an inner block so that its destruction happens before the check,
        // while the trail declared outside is still there to be written to.
        Services services;
        services.Add(std::make_unique<Recorder<0>>(trail, services));
        services.Add(std::make_unique<Recorder<1>>(trail, services));
        services.Add(std::make_unique<Recorder<2>>(trail, services));
    }
    // R2 was added last and goes first, still seeing R1. R1 then sees R0 but no longer R2, and R0
    // has nothing older to look for.
    EXPECT_EQ(trail.destroyed, (std::vector<std::string>{"R2 (R1 there)", "R1 (R0 there)", "R0"}));
}

// A component whose OnDestroy reaches a service: the engine unloads its
// scenes (the kept one last) before any service goes.
struct UsesCounterOnDestroy : Component {
    // Static because the value is read after the component is gone. -1 means OnDestroy did not
    // run, which a frame count cannot be mistaken for.
    static inline int seen = -1;
    // Needs the engine to be current and the Counter registered during teardown. A missing service
    // would throw here.
    void OnDestroy() override { seen = Engine::Current().Service<Counter>().frames; }
};

TEST(Services, OutliveEveryScene) {
    // The static keeps its value between runs of the test in one process, so it is set back first.
    UsesCounterOnDestroy::seen = -1;
    {
        Engine engine;
        engine.AddService(std::make_unique<Counter>());
        SceneObject& kept = SceneObject::Create("Kept");
        kept.AddComponent<UsesCounterOnDestroy>();
        // A kept object is the hardest case, as it is destroyed closest to the moment the services
        // go.
        engine.KeepAcrossLoads(kept);
        engine.Step(0.016);
    }
    // One Step gives one counted frame. A 1 shows both that OnDestroy ran and that the Counter
    // could still be read.
    EXPECT_EQ(UsesCounterOnDestroy::seen, 1);
}

TEST(Services, TestWorldsHaveTheStandardServicesEachTheirOwn) {
    testsupport::TestWorld a;
    testsupport::TestWorld b;
    // Checked first, because two empty registries would also have equal counts.
    EXPECT_NE(a.engine().GetServices().Count(), 0u);
    EXPECT_EQ(a.engine().GetServices().Count(), b.engine().GetServices().Count());
    EXPECT_NE(&a.engine().Service<RandomService>(), &b.engine().Service<RandomService>());
}

// ------------------------------------------------------------------ single instance

template <WhenUnset Unset, WhenRegistered Registered>
struct Manager : Component {
    using Accessor = SingleInstance<Manager, Unset, Registered>;
    static Ref<Manager> Instance() { return Accessor::Get(_Instance); }
    // Awake runs inside AddComponent, so the tests can read the result right after adding. It is
    // true for the component that became the instance.
    void Awake() override { registered = Accessor::Register(_Instance, this); }
    bool registered = false;

private:
    // A static of a template exists once per set of arguments, so Searching, Plain, Leaving and
    // LeavingNow do not share an instance even within one world.
    static inline InstanceField<Manager> _Instance;
};

using Searching = Manager<WhenUnset::Search, WhenRegistered::KeepFirst>;
using Plain = Manager<WhenUnset::ReturnField, WhenRegistered::KeepFirst>;
using Leaving = Manager<WhenUnset::ReturnField, WhenRegistered::NewcomerDestroysItself>;
using LeavingNow = Manager<WhenUnset::ReturnField, WhenRegistered::NewcomerDestroysItselfNow>;

TEST(SingleInstance, TheFirstRegistersAndASecondDoesNotReplaceIt) {
    testsupport::TestWorld world;
    Plain& first = SceneObject::Create("First").AddComponent<Plain>();
    Plain& second = SceneObject::Create("Second").AddComponent<Plain>();
    EXPECT_TRUE(first.registered);
    EXPECT_FALSE(second.registered);
    EXPECT_EQ(Plain::Instance().Get(), &first);
    // Deferred destruction is carried out by the end of a frame, so the newcomer's survival means
    // something only after one has run.
    world.Frame();
    EXPECT_TRUE(second.IsAlive()) << "kept-first managers let the newcomer stay";
}

TEST(SingleInstance, ANewcomerDestroysItselfAtFrameEndOrAtOnce) {
    testsupport::TestWorld world;
    Leaving& first = SceneObject::Create("First").AddComponent<Leaving>();
    // Held through a Ref, which turns false when its object is destroyed. A plain reference could
    // not be asked that and would dangle.
    Ref<SceneObject> later(&SceneObject::Create("Later"));
    later->AddComponent<Leaving>();
    EXPECT_TRUE(later) << "not before the end of the frame";
    world.Frame();
    EXPECT_FALSE(later);
    EXPECT_EQ(Leaving::Instance().Get(), &first);

    // LeavingNow has its own field, so the Leaving instance above does not count as the first one
    // here.
    SceneObject::Create("FirstNow").AddComponent<LeavingNow>();
    Ref<SceneObject> now(&SceneObject::Create("Now"));
    // The newcomer is destroyed before this call returns, so the component reference it gives back
    // must not be used. No frame runs before the check.
    now->AddComponent<LeavingNow>();
    EXPECT_FALSE(now);
}

TEST(SingleInstance, UnsetSearchesTheLoadedScenesOrReturnsTheEmptyField) {
    testsupport::TestWorld world;
    SceneObject& first = SceneObject::Create("First");
    first.AddComponent<Searching>();
    first.AddComponent<Plain>();
    SceneObject& second = SceneObject::Create("Second");
    // Awake runs while the first object's components hold both fields, so these two stay alive but
    // unregistered.
    Searching& searched = second.AddComponent<Searching>();
    Plain& notSearched = second.AddComponent<Plain>();
    EXPECT_FALSE(searched.registered);
    EXPECT_FALSE(notSearched.registered);
    DestroyImmediate(&first);  // the registered ones are gone: the fields are unset
    // With the field unset, the search turns up the component that failed to register earlier and
    // makes it the instance.
    EXPECT_EQ(Searching::Instance().Get(), &searched);
    EXPECT_EQ(Plain::Instance().Get(), nullptr) << "return-field managers do not search";
    // This newcomer calls Register in its own Awake. Had the search left the field unset, Third
    // would have become the instance and the next check would fail.
    SceneObject::Create("Third").AddComponent<Searching>();
    EXPECT_EQ(Searching::Instance().Get(), &searched) << "what the search found was cached";
}

TEST(SingleInstance, ADestroyedInstanceCountsAsUnsetAndTheNextOneRegisters) {
    testsupport::TestWorld world;
    SceneObject& first = SceneObject::Create("First");
    first.AddComponent<Plain>();
    DestroyImmediate(&first);
    EXPECT_EQ(Plain::Instance().Get(), nullptr);
    Plain& next = SceneObject::Create("Next").AddComponent<Plain>();
    // The field once referred to a destroyed component. That must not block registration, or no
    // later manager could take over.
    EXPECT_TRUE(next.registered);
    EXPECT_EQ(Plain::Instance().Get(), &next);
}

TEST(SingleInstance, EachEngineHasItsOwnInstance) {
    testsupport::TestWorld a;
    Plain& inA = SceneObject::Create("A").AddComponent<Plain>();
    {
        // Objects are created in the current engine and Instance reads that engine's slot, so
        // until this block ends everything concerns b.
        testsupport::TestWorld b;  // current while it lives
        EXPECT_EQ(Plain::Instance().Get(), nullptr) << "b does not see a's manager";
        Plain& inB = SceneObject::Create("B").AddComponent<Plain>();
        EXPECT_TRUE(inB.registered) << "a's manager does not block b's";
        EXPECT_EQ(Plain::Instance().Get(), &inB);
    }
    // With b gone, a is current again and its slot still holds what was registered before b
    // existed.
    EXPECT_EQ(Plain::Instance().Get(), &inA);
}

TEST(SingleInstance, SearchingFindsOnlyTheCurrentEnginesObjects) {
    testsupport::TestWorld a;
    SceneObject::Create("A").AddComponent<Searching>();
    // Created after the object, which therefore belongs to a. The search in the next line runs
    // with b current and must come back empty.
    testsupport::TestWorld b;
    EXPECT_EQ(Searching::Instance().Get(), nullptr);
}

}  // namespace
}  // namespace platform
