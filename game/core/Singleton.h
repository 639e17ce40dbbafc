#pragma once
// A lazily created single-instance component: the first use of Instance()
// finds the component in the loaded scenes or creates an object "~<Type>"
// kept across scene loads. Once any instance of T has been destroyed (at the
// latest when the app quits), Instance() returns null for the rest of the
// run. The instance and the quit flag belong to the current engine (its
// single-instance slot for T), so each engine, like each app start, begins
// afresh; the lock stays per type.
#include <mutex>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"

namespace game {

namespace detail {
std::string SingletonTypeName(const std::type_info& type);
}

template <class T>
class Singleton : public platform::Component {
public:
    // The single instance, or nullptr after the application has begun to quit.
    static T* Instance() {
        if (applicationIsQuitting) {
            platform::Log::Warning("[Singleton] Instance '" + detail::SingletonTypeName(typeid(T)) +
                                   "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> lock(Lock());
        if (!_instance) {
            std::vector<T*> all = platform::FindAll<T>();
            if (!all.empty()) _instance = all.front();
            if (all.size() > 1) {
                platform::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (all.empty()) {
                const std::string typeName = detail::SingletonTypeName(typeid(T));
                platform::SceneObject& go = platform::SceneObject::Create("~" + typeName);
                T& created = go.AddComponent<T>();
                _instance = &created;
                platform::KeepAcrossLoads(go);
                platform::Log::Info("[Singleton] An instance of " + typeName + " was needed, so '" + go.GetName() +
                                    "' was created and is kept across scene loads.");
            } else {
                platform::Log::Info("[Singleton] Using instance already created: " +
                                    _instance->GetSceneObject().GetName());
            }
        }
        return _instance.Get();
    }

    void OnDestroy() override { applicationIsQuitting = true; }

    // The current engine's quit flag of T (tests read it).
    static bool IsQuitting() { return static_cast<bool>(applicationIsQuitting); }

private:
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;  // created when the type is first used
        return lock;
    }
    // The quit flag, kept in the engine's slot for T; it is only ever set.
    struct QuitFlag {
        explicit operator bool() const { return _instance.Closed(); }
        void operator=(bool quitting) {
            if (quitting) _instance.Close();
        }
    };
    static inline platform::InstanceField<T> _instance;
    static inline QuitFlag applicationIsQuitting;
};

}  // namespace game
