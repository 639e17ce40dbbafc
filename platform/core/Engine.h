#pragma once
// The engine: a composition of named parts behind one interface.
//   FrameClock           time, frame count, the physics-step backlog
//   SceneSet             scenes, moves between them, queries
//   LifecycleDispatcher  Awake/OnEnable/Start/OnDisable, the per-frame lists
//   RoutineScheduler     routines and their waits
//   DestructionQueue     deferred, delayed and immediate destruction
// Every object belongs to the engine of its scene and acts through it. The
// current engine (Engine::Current) is per thread: the one constructed last on
// the thread, and, while an engine runs a frame, loads or activates a scene or
// delivers callbacks, that engine. It serves top-level code only (the app,
// tests, static facades such as Time).
//
// Frame order:
//   1. systems' OnFrameStart (I/O polling, SDK event delivery)
//   2. physics steps, as many as the scaled time allows at the fixed step
//      (0.02 s): FixedUpdate, then systems' OnPhysicsStep (simulation,
//      trigger and contact callbacks)
//   3. pending Starts
//   4. Update
//   5. routines resumed (frame waits, timed waits, conditions, async ops)
//   6. systems' OnAnimationUpdate (state machines, root motion, OnRootMotion)
//   7. LateUpdate
//   8. systems' OnRender
//   9. end-of-frame waits
//  10. deferred and delayed destroys
//  11. scene loads and other end-of-frame actions
// A frame's time is capped at one third of a second, and a frame runs at most
// 17 physics steps (see FrameClock::TakeDuePhysicsSteps).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/core/engine/DestructionQueue.h"
#include "platform/core/engine/FrameClock.h"
#include "platform/core/engine/LifecycleDispatcher.h"
#include "platform/core/engine/RoutineScheduler.h"
#include "platform/core/engine/SceneSet.h"

namespace platform {

enum class LoadMode { Replace, Additive };

class SceneLoader;
namespace detail {
struct ObjectEvents;
}

class Engine {
public:
    // Without a clock the engine uses a ManualClock (see ManualClockOrNull).
    // The new engine becomes the current engine of the constructing thread.
    explicit Engine(std::unique_ptr<IClock> clock = nullptr, EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The calling thread's current engine; throws when none exists.
    static Engine& Current();
    static Engine* CurrentOrNull();
    // The engine an object belongs to (its scene's); nullptr for a component
    // not attached to an object.
    static Engine* Of(const Object& object);
    // "engine #N": names the engine in error lines.
    std::string Describe() const;

    // --- frame loop
    // Runs one frame with the time read from the clock.
    void Frame();
    // Manual clock only: advances it by `seconds`, then runs one frame.
    void Step(double seconds);
    // Manual clock only: as Step, and the frame's time is exactly `seconds`
    // (capped), bit for bit, as a recorded frame needs it.
    void StepExactly(double seconds);
    ManualClock* ManualClockOrNull() const { return clock_.Manual(); }
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit();

    // --- time (seconds)
    float DeltaTime() const { return clock_.DeltaTime(); }
    float UnscaledDeltaTime() const { return clock_.UnscaledDeltaTime(); }
    float FixedDeltaTime() const { return clock_.FixedDeltaTime(); }
    float TimeScale() const { return clock_.TimeScale(); }
    void SetTimeScale(float scale) { clock_.SetTimeScale(scale); }
    double ScaledTime() const { return clock_.ScaledTime(); }
    double UnscaledTime() const { return clock_.UnscaledTime(); }
    // This frame's capped unscaled time in full precision (what StepExactly takes).
    double FrameSeconds() const { return clock_.FrameSeconds(); }
    double RealSecondsSinceStart() const { return clock_.RealSecondsSinceStart(); }
    std::int64_t FrameCount() const { return clock_.FrameCount(); }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // The diagnostic log switch of this engine's run (Log::Enabled): one
    // run switching its log off leaves other engines' lines alone.
    bool LogEnabled() const { return logEnabled_; }
    void SetLogEnabled(bool enabled) { logEnabled_ = enabled; }
    bool IsMobilePlatform() const { return mobilePlatform_; }
    void SetMobilePlatform(bool mobile) { mobilePlatform_ = mobile; }

    // --- services and systems (platform/core/Services.h: who creates them,
    // lookup, and the destruction order)
    Services& GetServices() { return services_; }
    const Services& GetServices() const { return services_; }
    // The service of type T, or nullptr.
    template <class T>
    T* FindService() const noexcept {
        return services_.Find<T>();
    }
    // The service of type T; throws MissingServiceError naming T when none.
    template <class T>
    T& Service() const {
        return services_.Get<T>();
    }
    template <class T>
    T& AddService(std::unique_ptr<T> service, bool driven = true) {
        return services_.Add(std::move(service), driven);
    }
    // Systems owned elsewhere, driven by the frame loop until removed.
    void AddSystem(EngineSystem* system) { services_.AddSystem(system); }
    void RemoveSystem(EngineSystem* system) { services_.RemoveSystem(system); }

    // --- scenes
    // A new, empty, loaded scene (it becomes active when no scene is active).
    Scene& CreateScene(const std::string& name, int buildIndex = -1);
    // A scene under construction: not loaded, its objects inactive and
    // invisible to queries until ActivateScene.
    Scene& CreateStagingScene(const std::string& name, int buildIndex = -1);
    // Marks a staging scene loaded and runs Awake/OnEnable on its objects.
    void ActivateScene(Scene& scene);
    // Destroys every object of the scene (OnDisable, OnDestroy) and removes it.
    void UnloadScene(Scene& scene);
    // True while a scene unloads or the engine shuts down: objects then die in
    // an order no authored event can rely on.
    bool IsTearingDown() const { return tearingDown_ > 0; }
    // Unloads every loaded scene except the kept-across-loads scene.
    void UnloadAllScenesExceptKept();
    Scene* ActiveScene() const { return scenes_.Active(); }
    void MakeActiveScene(Scene* scene);
    Scene& KeptScene() { return scenes_.Kept(); }
    // Loaded scenes in load order, the kept scene last.
    std::vector<Scene*> LoadedScenes() const { return scenes_.Loaded(); }
    // The same scenes, visited without building a list (per-frame readers).
    template <class F>
    void ForEachLoadedScene(F&& fn) const {
        for (const auto& s : scenes_.All())
            if (s->IsLoaded()) fn(*s);
        fn(scenes_.Kept());
    }
    Scene* FindScene(const std::string& name) const { return scenes_.Find(name); }
    void KeepAcrossLoads(SceneObject& object);
    // Moves a root object and its descendants to another scene of this engine.
    void MoveSubtree(SceneObject& root, Scene& to);
    // Raised after a scene has been loaded and its objects awoken.
    CallbackList<Scene*, LoadMode>& SceneLoaded() { return loadedEvent_; }

    // --- destruction (objects of this engine)
    // Takes effect at the end of the frame, or after `delay` scaled seconds.
    void Destroy(Object* object, double delay = 0.0);
    // Takes effect now (callbacks run at once; memory is freed at frame end).
    void DestroyImmediate(Object* object);

    // --- routines (owners of this engine)
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    std::size_t ActiveRoutineCount() const { return routines_.ActiveCount(); }

    // --- end-of-frame actions (scene loads)
    void AtFrameEnd(std::function<void()> action);

    // --- application notifications, broadcast to active components
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);

    // --- queries over the loaded scenes
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        if (!includeInactive && scenes_.KnownAbsent(typeid(T))) return nullptr;
        T* found = nullptr;
        ForEachComponent(
            [&](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c)) {
                    found = t;
                    return false;
                }
                return true;
            },
            includeInactive);
        if (!found && !includeInactive) scenes_.NoteAbsent(typeid(T));
        return found;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(
            [&](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
                return true;
            },
            includeInactive);
        return out;
    }
    // Calls fn on every alive component of loaded scenes until it returns false.
    void ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive = false) const {
        scenes_.ForEachComponent(fn, includeInactive);
    }
    // An active object by root name or "Root/Child/..." path; nullptr when none.
    SceneObject* FindSceneObject(const std::string& nameOrPath) const { return scenes_.FindSceneObject(nameOrPath); }

    // --- exception containment
    // Logs the error naming the call and the object; the caller goes on.
    static void ReportException(const Object* context, const char* call, std::exception_ptr error);
    template <class F>
    static void Contain(const Object* context, const char* call, F&& f) {
        try {
            f();
        } catch (...) {
            ReportException(context, call, std::current_exception());
        }
    }

private:
    friend struct detail::ObjectEvents;
    // Makes an engine the calling thread's current one until the scope ends.
    class CurrentScope {
    public:
        explicit CurrentScope(Engine& engine);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Engine* saved_;
    };
    // False (with an error naming both engines; an assertion in debug builds)
    // when `object` belongs to another engine.
    bool CheckOwned(const Object& object, const char* operation) const;
    bool CheckOwned(const Scene& scene, const char* operation) const;

    const int id_;
    FrameClock clock_;
    RoutineScheduler routines_;
    SceneSet scenes_;
    LifecycleDispatcher lifecycle_;
    DestructionQueue destruction_;
    int targetFrameRate_ = -1;
    int tearingDown_ = 0;
    bool mobilePlatform_ = false;
    bool logEnabled_ = true;
    bool quitRequested_ = false;

    Services services_;

    std::vector<std::function<void()>> frameEndActions_;
    std::vector<std::function<void()>> frameEndRunning_;

    CallbackList<Scene*, LoadMode> loadedEvent_;
    Engine* previous_ = nullptr;
};

namespace detail {
// What objects tell their own engine (through their scene) when their state
// changes; the engine delivers the callbacks with itself current.
struct ObjectEvents {
private:
    friend class platform::SceneObject;
    friend class platform::Component;
    friend class platform::Transform;
    friend class platform::SceneLoader;
    static void ComponentAdded(Component& c);
    static void EnabledChanged(Component& c);
    static void HierarchyChanged(SceneObject& root);
    // False (reported) when `object` and `other` belong to different engines.
    static bool SameEngine(const Object& object, const Object& other, const char* operation);
};
// Reports an object used through an engine it does not belong to: an
// assertion in debug builds, an error line in release builds.
void ReportForeignObject(const char* operation, const std::string& what, const Engine* owner, const Engine& user);
}  // namespace detail

// Through the object's own engine.
void Destroy(Object* object, double delay = 0.0);
void DestroyImmediate(Object* object);
void KeepAcrossLoads(SceneObject& object);
// Over the current engine.
template <class T>
T* FindFirst(bool includeInactive = false) {
    return Engine::Current().FindFirst<T>(includeInactive);
}
template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
    return Engine::Current().FindAll<T>(includeInactive);
}

}  // namespace platform
