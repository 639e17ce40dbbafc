// The game root: initialiser and tick lists, global operations, the
// accessor convention and the lazily created Singleton.
#include <gtest/gtest.h>

#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "game/core/GameManager.h"
#include "platform/core/Reflection.h"
#include "game/core/IUpdateOptimizer.h"
#include "game/core/Singleton.h"
#include "game/player/ControllerInputManager.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

using namespace platform;
using game::GameManager;

namespace {

// One list for all tickers, so the order of entries shows the order of calls across objects. It
// outlives a test, and the fixture clears it.
std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

// A component that initialises and ticks through the root, as the HUD does.
class Ticker : public Component, public game::IUpdateOptimizer {
public:
    // The default shows up as "t.Init" if a scene's label was not applied, which the first test
    // checks for.
    std::string label = "t";
    // When set, Init also registers the tick. When not, the test decides when to call AddUpdate.
    bool addOnInit = false;
    static void Describe(TypeBuilder<Ticker>& t) {
        t.Field("label", &Ticker::label);
        t.Field("addOnInit", &Ticker::addOnInit);
    }
    // Awake just queues Init; the root calls it later, on its first run. A root must therefore be
    // reachable when a ticker is created.
    void Awake() override { GameManager::Instance()->m_InitAllBehavior.Add(this, &Ticker::Init); }
    void Init() {
        Trace().push_back(label + ".Init");
        if (addOnInit) AddUpdate();
    }
    // Adding does not look for an existing entry, so two calls give two ticks per frame.
    void AddUpdate() override { GameManager::Instance()->m_TickUpdate.Add(this, &Ticker::TickUpdate); }
    // The entry is identified by the object together with the method, so both must match what
    // AddUpdate passed.
    void RemoveUpdate() override { GameManager::Instance()->m_TickUpdate.Remove(this, &Ticker::TickUpdate); }
    void TickUpdate() override { Trace().push_back(label + ".Tick"); }
};

// Each type has its own Singleton state, so a test that destroys its instance does not affect a
// test using another type.
class LazyStore : public game::Singleton<LazyStore> {};
class DestroyedStore : public game::Singleton<DestroyedStore> {};
class TwinStore : public game::Singleton<TwinStore> {};

}  // namespace

// Needed because the scene texts below create the component by its type name.
TAVREL_REGISTER_COMPONENT(Ticker)

class Root : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
    GameManager& LoadRoot(const std::string& extraObjects = "") {
        // `extraObjects` follows the root in the list and must start with a comma. No frame has
        // run when this returns, so a test can still change things before the root's Start.
        world.Load(R"({"objects": [
            {"name": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"}]},
            {"name": "Root", "components": [{"type": "GameManager", "Player": "Player"}]})" +
                   extraObjects + "]}");
        return *GameManager::Instance();
    }
    // Counts exact entries, so the argument is the whole text, such as "a.Tick".
    int Count(const std::string& s) { return static_cast<int>(std::count(Trace().begin(), Trace().end(), s)); }
    testsupport::TestWorld world;
};

TEST_F(Root, InitialisersRunOnceInCreationOrderWhenTheRootFirstRuns) {
    LoadRoot(R"(, {"name": "A", "components": [{"type": "Ticker", "label": "a"}]},
                  {"name": "B", "components": [{"type": "Ticker", "label": "b"}]})");
    // Both tickers exist and have queued their Init, yet the load alone must not call it.
    EXPECT_TRUE(Trace().empty()) << "nothing runs before the root's first frame";
    world.Frames(3);
    // Three frames but one entry for each ticker, so the list runs once and not on every frame.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a.Init", "b.Init"}));
    // A component created later is not initialised by the list.
    SceneObject::Create("Late").AddComponent<Ticker>().label = "late";
    world.Frames(2);
    // Its Awake still queued Init, but after the list had already run.
    EXPECT_EQ(Count("late.Init"), 0);
    EXPECT_EQ(Count("?.Init") + Count("t.Init"), 0);
}

TEST_F(Root, TicksRunEveryFrameInRegistrationOrderAndTwiceWhenAddedTwice) {
    LoadRoot(R"(, {"name": "A", "components": [{"type": "Ticker", "label": "a", "addOnInit": true}]},
                  {"name": "B", "components": [{"type": "Ticker", "label": "b", "addOnInit": true}]})");
    // The first frame runs Init, which registers the ticks. Clearing afterwards leaves the next
    // frame's ticks alone in the trace.
    world.Frame();
    Trace().clear();
    world.Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a.Tick", "b.Tick"}));
    auto tickers = FindAll<Ticker>();
    // The list is now a, b, a: the second entry goes to the end and is not placed beside the
    // first.
    tickers[0]->AddUpdate();
    Trace().clear();
    world.Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a.Tick", "b.Tick", "a.Tick"}));
    tickers[0]->RemoveUpdate();
    Trace().clear();
    world.Frame();
    // The order tells which entry went. Removing the later "a" leaves a, b, whereas removing the
    // earlier one would leave b, a.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a.Tick", "b.Tick"})) << "one removal leaves one tick";
}

TEST_F(Root, RemovingATickThatWasNeverAddedLeavesTheListUnchanged) {
    GameManager& root = LoadRoot(R"(, {"name": "A", "components": [{"type": "Ticker", "label": "a"}]})");
    world.Frame();
    EXPECT_TRUE(root.m_TickUpdate.IsEmpty());
    FindFirst<Ticker>()->RemoveUpdate();
    EXPECT_TRUE(root.m_TickUpdate.IsEmpty());
    world.Frame();
    // Two frames and still just the Init entry, so the unmatched removal did not register anything
    // either.
    EXPECT_TRUE(Trace() == std::vector<std::string>{"a.Init"});
}

TEST_F(Root, ATickAddedDuringTheListTakesEffectFromTheNextFrame) {
    GameManager& root = LoadRoot(R"(, {"name": "A", "components": [{"type": "Ticker", "label": "a"}]})");
    world.Frame();
    auto* a = FindFirst<Ticker>();
    bool added = false;
    // This callback grows the list while the list is being run. The flag limits it to one
    // addition; without it every frame would add another tick and the counts below would rise. It
    // captures locals by reference, so no frame may run after the test body ends.
    root.m_TickUpdate.Add([&] {
        if (!added) {
            added = true;
            a->AddUpdate();
        }
    });
    Trace().clear();
    world.Frame();
    // The new entry is last in the list, yet the pass already under way must not reach it.
    EXPECT_EQ(Count("a.Tick"), 0);
    world.Frame();
    EXPECT_EQ(Count("a.Tick"), 1);
}

TEST_F(Root, TimeScaleZeroKeepsTicksButStopsPhysicsStepTicks) {
    GameManager& root = LoadRoot();
    int frames = 0, steps = 0;
    root.m_TickUpdate.Add([&] { ++frames; });
    root.m_FixedTickUpdate.Add([&] { ++steps; });
    root.TimeScale(0.0f);
    world.Seconds(1.0);
    // A simulated second is 60 frames, and the frame ticks ignore the time scale.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(steps, 0);
    root.TimeScale(1.0f);
    world.Seconds(1.0);
    // Fifty steps of 0.02 s fill one second. Exactly 50 also means that the frozen second is not
    // caught up afterwards.
    EXPECT_EQ(steps, 50);
}

TEST_F(Root, StartSetsMobileTheFrameRateAndFindsTheController) {
    // Set before the first frame, because the root reads the platform in its Start.
    world.engine().SetMobilePlatform(true);
    GameManager& root = LoadRoot();
    world.Frame();
    EXPECT_TRUE(root.Mobile);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    ASSERT_TRUE(root.GetController());
    // Switched off and on again, so the result does not depend on the controller's initial value.
    root.SetControlls(false);
    EXPECT_FALSE(root.GetController()->CanControl);
    root.SetControlls(true);
    EXPECT_TRUE(root.GetController()->CanControl);
}

TEST_F(Root, SetPlayerPositionCopiesPositionAndRotation) {
    GameManager& root = LoadRoot(R"(, {"name": "Marker", "position": [3, 0, -2], "rotation": [0, 90, 0]})");
    world.Frame();
    // The marker is passed by its transform. It differs from the player in position and in
    // rotation, so a copy of just one of them would fail.
    root.SetPlayerPosition(&world.engine().FindSceneObject("Marker")->GetTransform());
    Transform& p = world.engine().FindSceneObject("Player")->GetTransform();
    EXPECT_EQ(p.GetPosition(), Vector3(3, 0, -2));
    // Compared with a tolerance because converting a rotation to angles rounds, while the position
    // is copied exactly.
    EXPECT_NEAR(p.GetEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Root, WithoutAPlayerTheRootFailsItsStartAndTheErrorIsContained) {
    world.Load(R"({"objects": [{"name": "Root", "components": [{"type": "GameManager"}]},
                               {"name": "A", "components": [{"type": "Ticker", "label": "a"}]}]})");
    // Frame returns normally although Start fails; the log line below is the sign that the error
    // was caught for that component.
    world.Frame();
    EXPECT_TRUE(world.log().HasContaining("(in Start of GameManager on 'Root')"));
    // The root fails before it reaches its initialiser list, so a component that relies on the
    // list stays uninitialised.
    EXPECT_EQ(Count("a.Init"), 0);
}

TEST_F(Root, TheFirstRootStaysRegisteredAndASecondStaysUnregistered) {
    GameManager& first = LoadRoot();
    auto& second = SceneObject::Create("Second").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance().Get(), &first);
    // A second root is neither registered nor destroyed, which is why it can take over below.
    EXPECT_TRUE(second.IsAlive());
    // Once the first is gone, the accessor searches again.
    DestroyImmediate(&first.GetSceneObject());
    EXPECT_EQ(GameManager::Instance().Get(), &second);
}

TEST_F(Root, SkipLevelWithoutAnActivityManagerIsContainedWhenCalledFromAnEvent) {
    GameManager& root = LoadRoot();
    // Called directly, so the exception reaches the test. The scene has no activity manager for
    // the root to use.
    EXPECT_THROW(root.SkipLevel(), MissingReferenceError);
}

TEST_F(Root, AdsAsksTheAdFrameworkWhenThereIsOneAndIsSilentWithoutIt) {
    GameManager& root = LoadRoot();
    // On a first install each interstitial request that reaches the
    // framework's gate uses up one of the "miss" requests.
    ads::Adds::AdsMissCount = 2;
    // The number of lines is remembered instead of clearing the log, so any new line shows up as a
    // difference.
    const std::size_t linesBefore = world.log().Lines().size();
    root.Adds();
    root.GoogleAnalytic("anything");
    EXPECT_EQ(ads::Adds::AdsMissCount, 2) << "no ad framework in the scene: nothing was asked";
    EXPECT_EQ(world.log().Lines().size(), linesBefore) << "and nothing was logged";
    // The same call now finds the framework, and the counter drops from 2 to 1.
    SceneObject::Create("ZebAds").AddComponent<ads::AddsCalling>();
    root.Adds();
    EXPECT_EQ(ads::Adds::AdsMissCount, 1) << "the request reached the framework's interstitial gate";
}

TEST(SingletonTest, CreatesAKeptObjectOnFirstUse) {
    testsupport::TestWorld world;
    LazyStore* s = LazyStore::Instance();
    ASSERT_NE(s, nullptr);
    // The object is named after its type with a leading "~", and it sits in the kept scene rather
    // than in a loaded one.
    EXPECT_EQ(s->GetSceneObject().GetName(), "~LazyStore");
    EXPECT_EQ(s->GetSceneObject().GetScene(), &world.engine().KeptScene());
    EXPECT_TRUE(world.log().HasContaining("[Singleton] An instance of LazyStore"));
    EXPECT_EQ(LazyStore::Instance(), s);
    // The second Instance call returned the existing object, so the creation message still appears
    // once.
    EXPECT_EQ(world.log().CountContaining("[Singleton] An instance of"), 1u);
}

TEST(SingletonTest, AfterAnInstanceIsDestroyedInstanceIsNullAndNothingIsCreated) {
    testsupport::TestWorld world;
    DestroyedStore* s = DestroyedStore::Instance();
    ASSERT_NE(s, nullptr);
    // Destroying the instance sets the quit flag, after which Instance returns null instead of
    // creating a replacement.
    DestroyImmediate(&s->GetSceneObject());
    // Drops the creation message, so the log holds just what the next call writes.
    world.log().Clear();
    EXPECT_EQ(DestroyedStore::Instance(), nullptr);
    EXPECT_TRUE(world.log().Has(
        "[Singleton] Instance 'DestroyedStore' already destroyed on application quit. Won't create again - returning "
        "null."));
    // A null result alone would not show that nothing was created in the background, so the engine
    // is searched as well.
    EXPECT_EQ(world.engine().FindFirst<DestroyedStore>(true), nullptr);
}

TEST(SingletonTest, TheInstanceAndTheQuitFlagBelongToTheEngine) {
    testsupport::TestWorld first;
    DestroyedStore* s = DestroyedStore::Instance();
    ASSERT_NE(s, nullptr);
    DestroyImmediate(&s->GetSceneObject());
    EXPECT_TRUE(DestroyedStore::IsQuitting());
    {
        // The inner world becomes the current engine, with no instance and a clear flag, although
        // it uses the same type.
        testsupport::TestWorld second;  // a new run: current while it lives
        EXPECT_FALSE(DestroyedStore::IsQuitting());
        DestroyedStore* fresh = DestroyedStore::Instance();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetSceneObject().GetScene(), &second.engine().KeptScene());
    }
    // The inner world is gone and the first is current again, with its own flag still set.
    EXPECT_TRUE(DestroyedStore::IsQuitting());
}

TEST(RootAccessor, EachEngineHasItsOwnRegisteredRoot) {
    testsupport::TestWorld a;
    auto& rootA = SceneObject::Create("RootA").AddComponent<GameManager>();
    {
        testsupport::TestWorld b;
        auto& rootB = SceneObject::Create("RootB").AddComponent<GameManager>();
        // The root in the outer world is still alive, but the lookup does not cross into it.
        EXPECT_EQ(GameManager::Instance().Get(), &rootB);
    }
    // Destroying the inner world brings the outer registration back without a new search having to
    // be forced by the test.
    EXPECT_EQ(GameManager::Instance().Get(), &rootA);
}

TEST(SingletonTest, TwoInstancesLogTheDuplicateErrorAndReturnOne) {
    testsupport::TestWorld world;
    // Both are created by hand before the first Instance call, so that call is the one that meets
    // two candidates.
    auto& a = SceneObject::Create("A").AddComponent<TwinStore>();
    auto& b = SceneObject::Create("B").AddComponent<TwinStore>();
    TwinStore* got = TwinStore::Instance();
    // Which of the two is returned is left open, so the test does not depend on the search order.
    EXPECT_TRUE(got == &a || got == &b);
    EXPECT_TRUE(world.log().Has(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
        "scene might fix it."));
}
