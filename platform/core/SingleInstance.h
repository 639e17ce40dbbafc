#pragma once
// The single-instance rule shared by the game's and the ad framework's
// managers.
//
// Each manager keeps a private static `_Instance` and exposes `Instance()`.
// It registers itself when created, but only when the field is unset (or its
// object was destroyed). Managers differ in two points, chosen per class:
//  - when the field is unset, `Instance()` either searches the loaded scenes
//    and caches what it finds, or returns the unset field;
//  - a newcomer created while another is registered stays unregistered (the
//    first is kept), destroys its own scene object at the end of the frame,
//    or destroys it at once.
//
// The registered instance belongs to the engine, not to the process: the
// static `_Instance` is only a handle (InstanceField, no state of its own)
// whose reads and writes go to the current engine's slot for the type
// (Services::InstanceSlotOf), so two engines never share a manager.
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

// A handle to the current engine's registered instance of T. Reading it
// without a running engine throws (Engine::Current).
template <class T>
class InstanceField {
public:
    // The registered instance, or nullptr when unset or destroyed.
    T* Get() const {
        Object* o = Slot().instance.Get();
        return o ? static_cast<T*>(o) : nullptr;
    }
    Ref<T> AsRef() const { return Ref<T>(Get()); }
    operator Ref<T>() const { return AsRef(); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return AsRef().Checked(); }
    InstanceField& operator=(T* instance) {
        Slot().instance = Ref<Object>(instance);
        return *this;
    }
    InstanceField& operator=(const Ref<T>& instance) { return *this = instance.Get(); }
    InstanceField& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    // Per engine: set once any instance of T was destroyed (Singleton's quit flag).
    bool Closed() const { return Slot().closed; }
    void Close() { Slot().closed = true; }

private:
    // Each thread keeps the slot it last used with the registry's generation
    // (see Services::Generation), so a repeated use is a comparison.
    static Services::InstanceSlot& Slot() {
        Services& services = Engine::Current().GetServices();
        Cache& cache = cache_;
        if (cache.generation != services.Generation()) {
            cache.slot = &services.InstanceSlotOf<T>();  // may renew the generation: read it after
            cache.generation = services.Generation();
        }
        return *cache.slot;
    }
    struct Cache {
        std::uint64_t generation = 0;  // no registry has 0
        Services::InstanceSlot* slot = nullptr;
    };
    static inline thread_local Cache cache_;
};

enum class WhenUnset { Search, ReturnField };
enum class WhenRegistered { KeepFirst, NewcomerDestroysItself, NewcomerDestroysItselfNow };

template <class T, WhenUnset Unset, WhenRegistered Registered>
struct SingleInstance {
    // The accessor's `Instance()`.
    static Ref<T> Get(InstanceField<T>& field) {
        if constexpr (Unset == WhenUnset::Search) {
            if (!field) {
                if (T* found = FindFirst<T>()) field = found;
            }
        }
        return field.AsRef();
    }
    // Called when the manager is created (its Awake). Returns true when
    // `self` is now the registered instance.
    static bool Register(InstanceField<T>& field, T* self) {
        T* current = field.Get();
        if (!current || current == self) {
            field = self;
            return true;
        }
        if constexpr (Registered == WhenRegistered::NewcomerDestroysItself) {
            Destroy(&self->GetSceneObject());
        } else if constexpr (Registered == WhenRegistered::NewcomerDestroysItselfNow) {
            DestroyImmediate(&self->GetSceneObject());
        }
        return false;
    }
};

}  // namespace platform
