#pragma once
// The engine: scenes, the frame loop, destruction, routines, exception
// containment. One engine is current per process (tests create their own).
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
// A frame's time is capped at one third of a second.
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

namespace platform {

enum class LoadMode { Replace, Additive };

struct EngineSettings {
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
};

class Engine {
public:
    // Without a clock the engine uses a ManualClock (see ManualClockOrNull).
    explicit Engine(std::unique_ptr<IClock> clock = nullptr, EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; throws when none exists.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // --- frame loop
    // Runs one frame with the time read from the clock.
    void Frame();
    // Manual clock only: advances it by `seconds`, then runs one frame.
    void Step(double seconds);
    ManualClock* ManualClockOrNull() const { return manualClock_; }
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit();

    // --- time (seconds)
    float DeltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    double ScaledTime() const { return scaledTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    double RealSecondsSinceStart() const;
    std::int64_t FrameCount() const { return frameCount_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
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
    // Unloads every loaded scene except the kept-across-loads scene.
    void UnloadAllScenesExceptKept();
    Scene* ActiveScene() const { return activeScene_; }
    void MakeActiveScene(Scene* scene);
    Scene& KeptScene() { return *keptScene_; }
    // Loaded scenes in load order, the kept scene last.
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindScene(const std::string& name) const;
    void KeepAcrossLoads(SceneObject& object);
    // Moves a root object and its descendants to another scene.
    void MoveSubtree(SceneObject& root, Scene& to);
    // Raised after a scene has been loaded and its objects awoken.
    CallbackList<Scene*, LoadMode>& SceneLoaded() { return loadedEvent_; }

    // --- destruction
    // Takes effect at the end of the frame, or after `delay` scaled seconds.
    void Destroy(Object* object, double delay = 0.0);
    // Takes effect now (callbacks run at once; memory is freed at frame end).
    void DestroyImmediate(Object* object);

    // --- routines
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    std::size_t ActiveRoutineCount() const { return activeRoutines_; }

    // --- end-of-frame actions (scene loads)
    void AtFrameEnd(std::function<void()> action);

    // --- application notifications, broadcast to active components
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);

    // --- queries over the loaded scenes
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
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
    void ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive = false) const;
    // An active object by root name or "Root/Child/..." path; nullptr when none.
    SceneObject* FindSceneObject(const std::string& nameOrPath) const;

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

    // --- internal, used by SceneObject and Component
    void OnComponentAdded(Component& c);
    void OnEnabledChanged(Component& c);
    void OnHierarchyActivation(SceneObject& root);

private:
    struct DispatchList {
        std::vector<Component*> items;
        int slot = 0;
        int walking = 0;
        bool holes = false;
        void Add(Component* c);
        void Remove(Component* c);
        void Compact();
    };
    struct DelayedDestroy {
        std::shared_ptr<detail::Life> life;
        Object* object;
        double due;
    };

    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void SetHierarchyActive(SceneObject& go, bool active);
    void DestroySceneObjectNow(SceneObject& go);
    void DestroyComponentNow(Component& c);
    void CallOnDestroy(SceneObject& go);
    void RunStarts();
    template <void (Component::*Call)()>
    void Walk(DispatchList& list, const char* name);
    void ResumeRoutines(bool endOfFrame);
    void Resume(detail::RoutineRecord& r);
    void FinishRoutine(detail::RoutineRecord& r);
    void ProcessDestroys();
    void PurgeDeadObjects();
    void ReleaseRecord(detail::RoutineRecord* r);

    std::unique_ptr<IClock> clock_;
    ManualClock* manualClock_ = nullptr;
    double lastClock_ = 0.0;
    EngineSettings settings_;

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    double scaledTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool mobilePlatform_ = false;
    bool inPhysicsStep_ = false;
    bool quitRequested_ = false;

    Services services_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded and staging, kept last
    std::unique_ptr<Scene> keptSceneOwner_;
    Scene* keptScene_ = nullptr;
    Scene* activeScene_ = nullptr;

    DispatchList update_{{}, 0};
    DispatchList lateUpdate_{{}, 1};
    DispatchList fixedUpdate_{{}, 2};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startsWalk_;

    std::vector<detail::RoutineRecord*> routineList_;
    std::vector<std::unique_ptr<detail::RoutineRecord>> recordPool_;
    std::vector<detail::RoutineRecord*> freeRecords_;
    std::size_t activeRoutines_ = 0;
    int routineWalking_ = 0;
    bool routineHoles_ = false;

    std::vector<Ref<Object>> pendingDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    bool anyDeadObjects_ = false;

    std::vector<std::function<void()>> frameEndActions_;
    std::vector<std::function<void()>> frameEndRunning_;

    CallbackList<Scene*, LoadMode> loadedEvent_;
    Engine* previous_ = nullptr;
};

// Facade over the current engine.
void Destroy(Object* object, double delay = 0.0);
void DestroyImmediate(Object* object);
void KeepAcrossLoads(SceneObject& object);
template <class T>
T* FindFirst(bool includeInactive = false) {
    return Engine::Current().FindFirst<T>(includeInactive);
}
template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
    return Engine::Current().FindAll<T>(includeInactive);
}

}  // namespace platform
