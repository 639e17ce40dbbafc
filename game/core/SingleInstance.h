#pragma once
// The single-instance accessor shared by the game's managers.
//
// Each manager keeps a private static `_Instance` and exposes `Instance()`.
// It registers itself when created, but only when the field is unset (or its
// object was destroyed). Managers differ in two points, chosen per class:
//  - when the field is unset, `Instance()` either searches the loaded scenes
//    and caches what it finds, or returns the unset field;
//  - a newcomer created while another is registered either stays unregistered
//    (the first is kept) or destroys its own scene object.
// Instance() returns a Ref: using it while unset raises MissingReferenceError,
// which the engine contains per call.
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace game {

enum class WhenUnset { Search, ReturnField };
enum class WhenRegistered { KeepFirst, NewcomerDestroysItself };

template <class T, WhenUnset Unset, WhenRegistered Registered>
struct SingleInstance {
    static platform::Ref<T> Get(platform::Ref<T>& field) {
        if constexpr (Unset == WhenUnset::Search) {
            if (!field) {
                if (T* found = platform::FindFirst<T>()) field = platform::Ref<T>(found);
            }
        }
        return field;
    }
    // Called from the manager's Awake. Returns true when `self` is now the
    // registered instance.
    static bool Register(platform::Ref<T>& field, T* self) {
        if (!field || field.Get() == self) {
            field = platform::Ref<T>(self);
            return true;
        }
        if constexpr (Registered == WhenRegistered::NewcomerDestroysItself) {
            platform::Destroy(&self->GetSceneObject());
        }
        return false;
    }
};

}  // namespace game
