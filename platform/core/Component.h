#pragma once
// Components: behaviours attached to a SceneObject.
//
// Life cycle (the order is part of the engine's interface and pinned by tests):
//   Awake      once, when created on an active object, or at the first
//              activation of an object created inactive (scene loads: after
//              every object of the file exists and has its fields).
//   OnEnable   after Awake, and whenever the component becomes enabled while
//              its object is active in the hierarchy.
//   Start      once, before the first Update, after every Awake of the same
//              scene load (pending Starts run at the start of the next frame).
//   FixedUpdate / Update / LateUpdate   see Engine for the frame order.
//   OnDisable  when disabled or its object deactivated, and before OnDestroy.
//   OnDestroy  when destroyed, if it was ever awoken.
// Deactivating the object stops the component's routines.
//
// Which per-frame callbacks a type overrides is found at compile time, so the
// engine only walks components that have work to do.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Engine;

namespace detail {
enum CallbackBit : std::uint32_t {
    kCbUpdate = 1u << 0,
    kCbLateUpdate = 1u << 1,
    kCbFixedUpdate = 1u << 2,
    kCbRootMotion = 1u << 3,
    kCbTriggers = 1u << 4,
    kCbCollisions = 1u << 5,
};
template <class T>
constexpr std::uint32_t CallbackMaskOf();
}  // namespace detail

class Component : public Object {
public:
    explicit Component(LifePool pool = LifePool::Behaviours);
    ~Component() override;

    SceneObject& GetSceneObject() const { return *sceneObject_; }
    bool HasSceneObject() const { return sceneObject_ != nullptr; }
    // The engine of the component's object (only once it is attached).
    Engine& GetEngine() const;
    Transform& GetTransform() const;
    // The registered type name (falls back to the C++ name).
    std::string TypeName() const;
    std::string Describe() const override;

    // Behaviour switch. Transforms ignore it.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Routines belong to this component's object: they end when it is
    // deactivated or destroyed. Starting a routine on an inactive object logs
    // an error and returns an invalid handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Life-cycle callbacks (public so the engine can detect overrides).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnRootMotion() {}
    virtual void OnAppPause(bool paused) {}
    virtual void OnAppFocus(bool focused) {}
    virtual void OnAppQuit() {}

    std::uint32_t CallbackMask() const { return callbackMask_; }
    bool HasStarted() const { return started_; }
    bool HasAwoken() const { return awoken_; }

private:
    friend class SceneObject;
    friend class LifecycleDispatcher;
    friend class DestructionQueue;
    friend class RoutineScheduler;

    SceneObject* sceneObject_ = nullptr;
    std::uint32_t callbackMask_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable delivered, OnDisable not yet
    bool destroyQueued_ = false;
    // Position in the dispatcher's per-frame lists (-1 when absent).
    std::int32_t listIndex_[3] = {-1, -1, -1};
    std::vector<detail::RoutineRecord*> routines_;
};

namespace detail {
using CbVoid = void();
using CbCollider = void(Collider&);
using CbCollision = void(const Collision&);
// A callback counts as overridden when &T::Name is not Component's own. An
// inaccessible override counts as overridden (costs only a virtual call).
#define TAVREL_CB_OVERRIDDEN(Name, Sig)                                                   \
    []() constexpr {                                                                      \
        if constexpr (requires { &T::Name; }) {                                           \
            return !std::is_same_v<decltype(&T::Name), Sig Component::*>;                 \
        } else {                                                                          \
            return true;                                                                  \
        }                                                                                 \
    }()
template <class T>
constexpr std::uint32_t CallbackMaskOf() {
    std::uint32_t m = 0;
    if (TAVREL_CB_OVERRIDDEN(Update, CbVoid)) m |= kCbUpdate;
    if (TAVREL_CB_OVERRIDDEN(LateUpdate, CbVoid)) m |= kCbLateUpdate;
    if (TAVREL_CB_OVERRIDDEN(FixedUpdate, CbVoid)) m |= kCbFixedUpdate;
    if (TAVREL_CB_OVERRIDDEN(OnRootMotion, CbVoid)) m |= kCbRootMotion;
    if (TAVREL_CB_OVERRIDDEN(OnTriggerEnter, CbCollider) || TAVREL_CB_OVERRIDDEN(OnTriggerStay, CbCollider) ||
        TAVREL_CB_OVERRIDDEN(OnTriggerExit, CbCollider))
        m |= kCbTriggers;
    if (TAVREL_CB_OVERRIDDEN(OnCollisionEnter, CbCollision) ||
        TAVREL_CB_OVERRIDDEN(OnCollisionExit, CbCollision))
        m |= kCbCollisions;
    return m;
}
#undef TAVREL_CB_OVERRIDDEN
}  // namespace detail

}  // namespace platform
