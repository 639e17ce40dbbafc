// Engine core: root tick list against engine dispatch, routine resumes,
// per-frame allocations of an idle scene, scene-file loading, loading and
// unloading a scene of root-ticked components.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/core/Reflection.h"
#include "game/core/GameManager.h"
#include "game/core/IUpdateOptimizer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoading.h"

using namespace platform;

namespace {

// Same work either way: bump a counter.
class RootTicked : public Component, public game::IUpdateOptimizer {
public:
    long long ticks = 0;
    // The method is a template argument and the object a run-time one, so Remove must name the
    // same pair to find the entry. Instance() is used without a null check: a GameManager has to
    // exist before this is called.
    void AddUpdate() override { game::GameManager::Instance()->m_TickUpdate.Add<&RootTicked::TickUpdate>(this); }
    void RemoveUpdate() override {
        game::GameManager::Instance()->m_TickUpdate.Remove<&RootTicked::TickUpdate>(this);
    }
    // DoNotOptimize keeps the compiler from folding or dropping the increments, which are the
    // whole workload.
    void TickUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

// Counterpart of RootTicked: the same increment, reached through the engine's own call to Update
// instead of the root's list.
class EngineTicked : public Component {
public:
    long long ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

void BM_RootTickList(benchmark::State& state) {
    Engine engine;
    auto& root = SceneObject::Create("Root").AddComponent<game::GameManager>();
    const int n = static_cast<int>(state.range(0));
    // RootTicked does not register itself on enable, so AddUpdate is called by hand, after the
    // root was created above.
    for (int i = 0; i < n; ++i) SceneObject::Create("T").AddComponent<RootTicked>().AddUpdate();
    // Invokes the list directly, so no other part of an engine frame is in the time.
    for (auto _ : state) root.m_TickUpdate.Invoke();
    state.SetItemsProcessed(state.iterations() * n);
    // kIsRate divides the tick count by the elapsed seconds and kInvert turns that over into
    // seconds per tick. With n = 10000 and 20 us per iteration the result is 2e-9, shown as 2n.
    state.counters["ns_per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_RootTickList)->Arg(10000);

void BM_EngineUpdate(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("T").AddComponent<EngineTicked>();
    engine.Step(0.0);  // run the Starts
    // Time one frame minus the fixed cost of an empty frame, so the figure is
    // the per-component dispatch.
    for (auto _ : state) engine.Step(0.0);
    state.SetItemsProcessed(state.iterations() * n);
    // What a Step costs besides the Update calls is spread over n, so at 10000 components each
    // carries a ten-thousandth of it.
    state.counters["ns_per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineUpdate)->Arg(10000);

// Adds nothing to Component; it is there to own routines started with StartRoutine.
class Resumer : public Component {};

// Never finishes: it suspends until the next frame each time round, so one engine step gives one
// resume per routine.
Routine Forever() {
    for (;;) co_await NextFrame();
}

void BM_RoutineResume(benchmark::State& state) {
    Engine engine;
    auto& host = SceneObject::Create("Host").AddComponent<Resumer>();
    const int n = 1000;
    for (int i = 0; i < n; ++i) host.StartRoutine(Forever());
    // An untimed step, so that starting the routines is not mixed with resuming them.
    engine.Step(0.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

// Registers with the root when enabled and leaves it when disabled, like the
// game's ticked components. Second argument 0: the root is the scene's first
// object, so at unload it goes first and each OnDisable looks it up and finds
// it gone; 1: the root goes last, so each OnDisable takes its entry out of the
// root's list.
class EnableTicked : public Component, public game::IUpdateOptimizer {
public:
    long long ticks = 0;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override {
        // Without a root this does nothing and reports nothing, so a component enabled too early
        // stays unregistered; the count check in BM_LoadUnloadRootTicked catches that.
        if (auto root = game::GameManager::Instance()) root->m_TickUpdate.Add<&EnableTicked::TickUpdate>(this);
    }
    void RemoveUpdate() override {
        // The null check is needed when the root is unloaded first: the list went with it, and
        // there is nothing left to take out.
        if (auto root = game::GameManager::Instance()) root->m_TickUpdate.Remove<&EnableTicked::TickUpdate>(this);
    }
    void TickUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

void BM_LoadUnloadRootTicked(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    const bool rootLast = state.range(1) != 0;
    for (auto _ : state) {
        // Creation, activation and unloading are all inside the timed loop, so the figure is the
        // full life of a level.
        Scene& level = engine.CreateStagingScene("Level");
        if (!rootLast) SceneObject::Create("Root", &level).AddComponent<game::GameManager>();
        for (int i = 0; i < n; ++i) SceneObject::Create("T", &level).AddComponent<EnableTicked>();
        if (rootLast) SceneObject::Create("Root", &level).AddComponent<game::GameManager>();
        engine.ActivateScene(level);
        // With the root created last, this holds only if OnEnable waits for ActivateScene: a
        // component enabled at creation would have found no root.
        if (game::GameManager::Instance()->m_TickUpdate.Count() != static_cast<std::size_t>(n))
            state.SkipWithError("not every component registered with the root");
        engine.UnloadScene(level);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Sizes ten times apart show how the cost grows. If each removal searched the list from its start,
// the root-last case could grow nearer a hundredfold than tenfold.
BENCHMARK(BM_LoadUnloadRootTicked)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// An idle scene of 1,000 objects: no heap allocation per frame once running.
void BM_IdleFrame(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        SceneObject& go = SceneObject::Create("Idle" + std::to_string(i));
        go.AddComponent<EngineTicked>();
        // Every tenth object also hosts a routine, 100 in all, so resumes are covered as well as
        // updates.
        if (i % 10 == 0) go.AddComponent<Resumer>().StartRoutine(Forever());
    }
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
        ++frames;
    }
    const std::size_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrame);

class Sized : public Component {
public:
    int value = 0;
    Vector3 offset{0.0f};
    Ref<Transform> link;
    // Ties the keys of a scene file to members; they must match those BM_SceneLoad writes.
    static void Describe(TypeBuilder<Sized>& t) {
        t.Field("value", &Sized::value).Field("offset", &Sized::offset).Field("link", &Sized::link);
    }
};

void BM_SceneLoad(benchmark::State& state) {
    // A function-local static, so the type is registered once even though the library may call
    // this function several times.
    static const bool registered = (RegisterComponent<Sized>("BenchSized"), true);
    (void)registered;
    const int n = static_cast<int>(state.range(0));
    Json objects = Json::array();
    for (int i = 0; i < n; ++i) {
        // Each link names the object at half the index, so Obj7 points to Obj3 and Obj0 to itself:
        // a target is never later in the list than its user.
        objects.push_back({{"name", "Obj" + std::to_string(i)},
                           {"position", {i, 0, 0}},
                           {"components",
                            {{{"type", "BenchSized"}, {"value", i}, {"offset", {1, 2, 3}},
                              {"link", "Obj" + std::to_string(i / 2)}}}}});
    }
    const std::string text = Json{{"objects", objects}}.dump();
    Engine engine;
    for (auto _ : state) {
        // Parsed anew in each iteration, so the time covers text to live scene; building the text
        // is left outside.
        Json doc = Json::parse(text);
        std::vector<LoadProblem> problems;
        // Replace makes each load take the place of the previous scene, so scenes do not pile up
        // over the iterations.
        Scene* s = SceneLoading::LoadJson(doc, "Bench", LoadMode::Replace, &problems);
        if (!s || !problems.empty()) state.SkipWithError("scene refused");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SceneLoad)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace


