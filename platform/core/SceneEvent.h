#pragma once
// Scene events: listeners bound in the scene file (target object, component
// type, method, constant arguments) plus run-time listeners added by code.
// Invoke calls the bound listeners in order, then the run-time ones (over a
// snapshot). RemoveAllListeners removes the run-time listeners only.
// SceneEvent<> has no argument; SceneEvent<T> passes one argument, which a
// bound listener receives when it is marked dynamic.
#include <string>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Reflection.h"

namespace platform {

// One listener bound in the scene file.
struct PersistentCall {
    Ref<SceneObject> targetObject;   // the listener's object
    Ref<Component> targetComponent; // unset for SceneObject methods
    const TypeInfo* type = nullptr;
    const MethodInfo* method = nullptr;
    std::vector<Value> args;
    bool dynamicArgument = false;  // pass the event's argument instead of args

    void Call(const Value* dynamicValue) const;
};

namespace detail {
// Reads a list of bound listeners; `eventArity` is 0 or 1.
void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, ReadContext& ctx, int eventArity);
void InvokePersistent(const std::vector<PersistentCall>& calls, const Value* dynamicValue);
}  // namespace detail

template <class... Args>
class SceneEvent {
    static_assert(sizeof...(Args) <= 1, "scene events take at most one argument");

public:
    void Invoke(Args... args) const {
        if (!persistent_.empty()) {
            if constexpr (sizeof...(Args) == 1) {
                const Value v = (ArgOf<Args>::To(args), ...);
                detail::InvokePersistent(persistent_, &v);
            } else {
                detail::InvokePersistent(persistent_, nullptr);
            }
        }
        runtime_.Invoke(args...);
    }

    template <class T, class C>
        requires std::is_base_of_v<C, T>
    void AddListener(T* target, void (C::*method)(Args...)) {
        runtime_.Add(target, method);
    }
    std::size_t AddListener(std::function<void(Args...)> fn) { return runtime_.Add(std::move(fn)); }
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    bool RemoveListener(T* target, void (C::*method)(Args...)) {
        return runtime_.Remove(target, method);
    }
    bool RemoveListener(std::size_t id) { return runtime_.RemoveById(id); }
    void RemoveAllListeners() { runtime_.Clear(); }

    std::size_t PersistentCount() const { return persistent_.size(); }
    std::size_t RuntimeCount() const { return runtime_.Count(); }
    std::vector<PersistentCall>& Persistent() { return persistent_; }
    const std::vector<PersistentCall>& Persistent() const { return persistent_; }

private:
    std::vector<PersistentCall> persistent_;
    CallbackList<Args...> runtime_;
};

template <class... Args>
struct FieldTraits<SceneEvent<Args...>> {
    static void Read(SceneEvent<Args...>& out, const Json& j, ReadContext& ctx) {
        detail::ReadPersistentCalls(out.Persistent(), j, ctx, static_cast<int>(sizeof...(Args)));
    }
};

}  // namespace platform
