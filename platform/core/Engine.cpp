/*
 * Runs one engine's frames, scenes, destruction and routines by delegating to its parts, while a
 * thread-local pointer tells top-level code which engine is current. Frame is the centre: it
 * begins the clock's frame, then drives systems, physics, component callbacks and routines, and
 * ends with destruction and queued actions. Entry points that run callbacks at once first make
 * their engine current through CurrentScope and restore the former one on leaving. Public calls
 * taking an object or scene check that it belongs to this engine and refuse foreign ones.
 * Exceptions caught by Contain are logged and recorded as run failures, so the caller's loop
 * continues.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/RunFailures.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {
thread_local Engine* tCurrent = nullptr;
// Threads may construct engines at the same time, so the counter is atomic; relaxed order is
// enough because only uniqueness matters. The first engine gets 1.
std::atomic<int> gNextEngineId{1};
}  // namespace

// ---------------------------------------------------------------- set-up

Engine::Engine(std::unique_ptr<IClock> clock, EngineSettings settings)
    : id_(gNextEngineId.fetch_add(1, std::memory_order_relaxed)),
      clock_(std::move(clock), settings),
      routines_(*this, clock_),
      scenes_(*this),
      lifecycle_(routines_, scenes_),
      destruction_(lifecycle_, routines_, scenes_, clock_) {
    // Remembered for the destructor: if engine A is current when B is built, destroying B while it
    // is current makes A current again.
    previous_ = tCurrent;
    tCurrent = this;
}

Engine::~Engine() {
    // Tear down while still current, so OnDisable/OnDestroy can use the engine.
    Engine* saved = tCurrent;
    tCurrent = this;
    // Not lowered again, so IsTearingDown stays true between scenes as well. UnloadScene nests its
    // own count, going from 1 to 2 and back to 1.
    ++tearingDown_;
    while (!scenes_.All().empty()) UnloadScene(*scenes_.All().back());
    // UnloadScene throws for the kept scene, so its contents are taken down here by hand, with
    // systems told before any object dies.
    Scene& kept = scenes_.Kept();
    for (EngineSystem* s : services_.Systems()) s->OnSceneUnloading(kept);
    // Index loop: OnDestroy may create objects.
    for (std::size_t i = 0; i < kept.Objects().size(); ++i) {
        SceneObject& o = *kept.Objects()[i];
        // Dead objects can stay listed until PurgeDead, hence the alive test. Size is read again
        // on each pass, so roots created by an OnDestroy are reached too.
        if (o.IsAlive() && !o.GetTransform().GetParent()) destruction_.DestroyObjectNow(o);
    }
    destruction_.PurgeDead();
    routines_.DestroyAll();
    destruction_.ReleaseDeadComponents();
    scenes_.ReleaseKept();
    // Services go after all objects and routines, so callbacks run during the teardown above can
    // still look them up. This engine is still current here.
    services_.DestroyAll();
    tCurrent = (saved == this) ? previous_ : saved;
}

Engine& Engine::Current() {
    if (!tCurrent) throw std::logic_error("No engine is running");
    return *tCurrent;
}

Engine* Engine::CurrentOrNull() { return tCurrent; }

// Scopes nest like a stack: each one holds the engine it replaced, and its destructor puts that
// back even when an exception leaves the block.
Engine::CurrentScope::CurrentScope(Engine& engine) : saved_(tCurrent) { tCurrent = &engine; }
Engine::CurrentScope::~CurrentScope() { tCurrent = saved_; }

// Null means no owner, as for a component not yet attached. The ownership checks let such objects
// pass, and EngineFor falls back to the current engine.
Engine* Engine::Of(const Object& object) {
    if (auto* go = dynamic_cast<const SceneObject*>(&object)) return &go->GetEngine();
    if (auto* c = dynamic_cast<const Component*>(&object)) return c->HasSceneObject() ? &c->GetEngine() : nullptr;
    return nullptr;
}

std::string Engine::Describe() const { return "engine #" + std::to_string(id_); }

void detail::ReportForeignObject(const char* operation, const std::string& what, const Engine* owner,
                                 const Engine& user) {
    const std::string line = std::string(operation) + ": " + what + " belongs to " +
                             (owner ? owner->Describe() : std::string("no engine")) + ", not to " + user.Describe() +
                             "; refused";
#ifndef NDEBUG
    // Printed before the assertion because a failing assert aborts, and the log call below would
    // not be reached.
    std::fprintf(stderr, "[error] %s\n", line.c_str());
    assert(!"an object was used through an engine it does not belong to");
#endif
    Log::Error(line);
}

bool Engine::CheckOwned(const Object& object, const char* operation) const {
    const Engine* owner = Of(object);
    if (owner == this || !owner) return true;
    detail::ReportForeignObject(operation, object.Describe(), owner, *this);
    return false;
}

bool Engine::CheckOwned(const Scene& scene, const char* operation) const {
    if (&scene.GetEngine() == this) return true;
    detail::ReportForeignObject(operation, "scene '" + scene.GetName() + "'", &scene.GetEngine(), *this);
    return false;
}

void Engine::RequestQuit() {
    if (quitRequested_) return;
    // Set before the broadcast, so an OnAppQuit that calls RequestQuit again returns at once.
    // Nothing here stops the loop; its driver has to read QuitRequested.
    quitRequested_ = true;
    CurrentScope scope(*this);
    ForEachComponent([](Component& c) {
        Contain(&c, "OnAppQuit", [&] { c.OnAppQuit(); });
        return true;
    });
}

// ---------------------------------------------------------------- frame

void Engine::Step(double seconds) {
    if (!clock_.Manual()) throw std::logic_error("Engine::Step needs a manual clock");
    clock_.Manual()->Advance(seconds);
    Frame();
}

void Engine::StepExactly(double seconds) {
    if (!clock_.Manual()) throw std::logic_error("Engine::StepExactly needs a manual clock");
    clock_.Manual()->Advance(seconds);
    // Must precede Frame, which begins the clock's frame. Subtracting clock totals could round: in
    // doubles, (0.1 + 0.2) - 0.1 gives 0.20000000000000004, not 0.2.
    clock_.UseNextFrameSeconds(seconds);
    Frame();
}

void Engine::Frame() {
    CurrentScope scope(*this);
    clock_.BeginFrame();
    // Walked by index because an append during a callback could invalidate iterators. A system
    // added during a pass is called in that same pass.
    const std::vector<EngineSystem*>& systems = services_.Systems();  // may grow while walked
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnFrameStart(clock_.UnscaledDeltaTime());

    // Taken once, so nothing a step does changes this frame's count. At time scale 1, a frame
    // capped at 1/3 s holds 16 whole steps of 0.02 s, and time carried over can make it 17. Short
    // frames may have none.
    const int steps = clock_.TakeDuePhysicsSteps();
    for (int step = 0; step < steps; ++step) {
        clock_.SetInPhysicsStep(true);
        lifecycle_.RunFixedUpdate();
        for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnPhysicsStep(clock_.FixedDeltaTime());
        clock_.SetInPhysicsStep(false);
    }

    lifecycle_.RunStarts();
    lifecycle_.RunUpdate();
    // False resumes the ordinary waits; the call with true, after OnRender, resumes the
    // end-of-frame ones.
    routines_.ResumeDue(false);
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnAnimationUpdate(clock_.FrameDeltaTime());
    lifecycle_.RunLateUpdate();
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnRender();
    routines_.ResumeDue(true);
    // Comes after the last routine resume, so end-of-frame code still runs before this frame's
    // deferred destroys take effect.
    destruction_.ProcessDue();

    if (!frameEndActions_.empty()) {
        // The swap leaves the queue empty, so an action that calls AtFrameEnd neither disturbs
        // this walk nor runs now; its action waits for the next frame.
        frameEndRunning_.swap(frameEndActions_);
        for (auto& action : frameEndRunning_) Contain(nullptr, "scene load", action);
        frameEndRunning_.clear();
        // ProcessDue has already run, so objects killed by these actions need a purge of their
        // own.
        destruction_.PurgeDead();
    }
}

// ---------------------------------------------------------------- objects' events

void detail::ObjectEvents::ComponentAdded(Component& c) {
    Engine& e = c.GetEngine();
    Engine::CurrentScope scope(e);
    e.lifecycle_.OnComponentAdded(c);
}

void detail::ObjectEvents::EnabledChanged(Component& c) {
    Engine& e = c.GetEngine();
    Engine::CurrentScope scope(e);
    e.lifecycle_.OnEnabledChanged(c);
}

void detail::ObjectEvents::HierarchyChanged(SceneObject& root) {
    Engine& e = root.GetEngine();
    Engine::CurrentScope scope(e);
    e.lifecycle_.OnHierarchyActivation(root);
}

bool detail::ObjectEvents::SameEngine(const Object& object, const Object& other, const char* operation) {
    Engine* a = Engine::Of(object);
    Engine* b = Engine::Of(other);
    // An object without an engine matches any other. On a mismatch, the engine of `object` counts
    // as the user and `other` as the foreign one.
    if (a == b || !a || !b) return true;
    ReportForeignObject(operation, other.Describe(), b, *a);
    return false;
}

// ---------------------------------------------------------------- scenes

Scene& Engine::CreateScene(const std::string& name, int buildIndex) { return scenes_.Create(name, buildIndex, true); }

Scene& Engine::CreateStagingScene(const std::string& name, int buildIndex) {
    return scenes_.Create(name, buildIndex, false);
}

void Engine::ActivateScene(Scene& scene) {
    if (!CheckOwned(scene, "ActivateScene")) return;
    // The scene is marked loaded before its objects awake, so queries made from Awake can see it.
    // When marking returns false, nothing is awoken.
    if (!scenes_.MarkLoaded(scene)) return;
    CurrentScope scope(*this);
    lifecycle_.ActivateObjectsOf(scene);
}

// The scene is freed before this returns, so callers must drop their references to it.
void Engine::UnloadScene(Scene& scene) {
    if (&scene == &scenes_.Kept()) throw std::logic_error("The kept-across-loads scene cannot be unloaded");
    if (!CheckOwned(scene, "UnloadScene")) return;
    // Declared before `owned` and so destroyed after it: the scene's memory is released while this
    // engine is still current.
    CurrentScope scope(*this);
    scene.unloading_ = true;
    ++tearingDown_;
    for (EngineSystem* s : services_.Systems()) s->OnSceneUnloading(scene);
    const std::vector<SceneObject*> roots = scene.GetRootSceneObjects();
    for (SceneObject* root : roots) destruction_.DestroyObjectNow(*root);
    --tearingDown_;
    // Freed here: every object is dead and out of the frame lists.
    std::unique_ptr<Scene> owned = scenes_.Detach(scene);
}

void Engine::UnloadAllScenesExceptKept() {
    // Copied first because each UnloadScene removes an entry from the list being read.
    std::vector<Scene*> loaded;
    for (auto& s : scenes_.All()) loaded.push_back(s.get());
    for (Scene* s : loaded) UnloadScene(*s);
}

void Engine::MakeActiveScene(Scene* scene) {
    if (scene && !CheckOwned(*scene, "MakeActiveScene")) return;
    scenes_.MakeActive(scene);
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    if (!CheckOwned(object, "KeepAcrossLoads")) return;
    if (object.GetTransform().GetParent()) {
        Log::Warning("KeepAcrossLoads only works for root objects; '" + object.GetName() + "' has a parent");
        return;
    }
    if (object.GetScene() == &scenes_.Kept()) return;
    scenes_.MoveSubtree(object, scenes_.Kept());
}

void Engine::MoveSubtree(SceneObject& object, Scene& to) {
    if (!CheckOwned(object, "MoveSubtree") || !CheckOwned(to, "MoveSubtree")) return;
    scenes_.MoveSubtree(object, to);
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Object* object, double delay) {
    // Null and already dead objects are ignored silently, before the ownership check could report
    // them. No CurrentScope is needed to queue a destroy, unlike DestroyImmediate, which runs
    // callbacks at once.
    if (!object || !object->IsAlive() || !CheckOwned(*object, "Destroy")) return;
    destruction_.Destroy(object, delay);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive() || !CheckOwned(*object, "DestroyImmediate")) return;
    CurrentScope scope(*this);
    destruction_.DestroyNow(object);
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    // A refused start returns an empty handle, and the routine passed in is dropped without
    // running.
    if (!CheckOwned(owner, "StartRoutine")) return {};
    CurrentScope scope(*this);
    return routines_.Start(owner, std::move(routine));
}

void Engine::StopRoutine(RoutineHandle handle) {
    detail::RoutineRecord* r = handle.Record();
    if (!r) return;
    if (r->engine != this) {
        // The record may have no owner left, so the message then names just "a routine".
        detail::ReportForeignObject("StopRoutine", r->owner ? "a routine of " + r->owner->Describe() : "a routine",
                                    r->engine, *this);
        return;
    }
    CurrentScope scope(*this);
    routines_.Stop(*r);
}

void Engine::StopAllRoutines(Component& owner) {
    if (!CheckOwned(owner, "StopAllRoutines")) return;
    CurrentScope scope(*this);
    routines_.StopAll(owner);
}

// ---------------------------------------------------------------- misc

void Engine::AtFrameEnd(std::function<void()> action) { frameEndActions_.push_back(std::move(action)); }

void Engine::ApplicationPause(bool paused) {
    CurrentScope scope(*this);
    ForEachComponent([&](Component& c) {
        Contain(&c, "OnAppPause", [&] { c.OnAppPause(paused); });
        return true;
    });
}

void Engine::ApplicationFocus(bool focused) {
    CurrentScope scope(*this);
    ForEachComponent([&](Component& c) {
        Contain(&c, "OnAppFocus", [&] { c.OnAppFocus(focused); });
        return true;
    });
}

// Rethrows the stored exception to recover its type. A std::runtime_error gets its type name
// before its message, a MissingReferenceError gives its message alone, and anything outside
// std::exception becomes "unknown exception".
void Engine::ReportException(const Object* context, const char* call, std::exception_ptr error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const MissingReferenceError& e) {
        what = e.what();
    } catch (const std::exception& e) {
        what = detail::DemangledName(typeid(e)) + ": " + e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string where = call;
    // The failed call may have destroyed its own object, so only a live one is described.
    if (context && context->IsAlive()) where += " of " + context->Describe();
    Log::Error(what + " (in " + where + ")");
    RunFailures::Report(RunFailureKind::ContainedError);
}

namespace {
Engine& EngineFor(Object& object) {
    Engine* e = Engine::Of(object);
    return e ? *e : Engine::Current();
}
}  // namespace

void Destroy(Object* object, double delay) {
    // Null is dropped before EngineFor, which throws when the object has no engine and none is
    // current.
    if (object) EngineFor(*object).Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
    if (object) EngineFor(*object).DestroyImmediate(object);
}
void KeepAcrossLoads(SceneObject& object) { object.GetEngine().KeepAcrossLoads(object); }

}  // namespace platform
