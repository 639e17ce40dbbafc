#pragma once
// A lazily created single-instance component: the first use of Instance()
// finds the component in the loaded scenes or creates an object "~<Type>"
// kept across scene loads. Once any instance of T has been destroyed (at the
// latest when the app quits), Instance() returns null for the rest of the
// process.
#include <mutex>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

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
            if (!all.empty()) _instance = platform::Ref<T>(all.front());
            if (all.size() > 1) {
                platform::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (all.empty()) {
                const std::string typeName = detail::SingletonTypeName(typeid(T));
                platform::SceneObject& go = platform::SceneObject::Create("~" + typeName);
                T& created = go.AddComponent<T>();
                _instance = platform::Ref<T>(&created);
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

    // Process-wide quit flag of T (tests read it).
    static bool IsQuitting() { return applicationIsQuitting; }

private:
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;  // created when the type is first used
        return lock;
    }
    static inline platform::Ref<T> _instance;
    static inline bool applicationIsQuitting = false;
};

}  // namespace game
