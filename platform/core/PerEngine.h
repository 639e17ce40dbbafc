#pragma once
// A static field whose value belongs to the engine, not to the process.
//
// Game and ad code keeps a few pieces of run state in static fields (a
// pending reward callback, a download flag, counters, identifiers) and reads
// and writes them as static fields. Declared as
//
//     static inline platform::PerEngine<bool, "AdsProvider::Is_JsonLoaded"> Is_JsonLoaded;
//
// the field holds nothing itself: every read and write goes to the current
// engine's value of it (Services::FieldValueOf), so each engine starts with
// the field's start value and two engines never see each other's. The name
// makes the field's slot its own (two fields of one type do not share) and
// says which field it is. A start value other than T{} is given after the
// name: PerEngine<bool, "SaveLoadData::flushToDisk", true>.
//
// Using the field without a current engine throws (Engine::Current).
//
// Each thread keeps the value it last used for each field together with the
// registry's generation, so a repeated use costs a comparison; an engine
// that is destroyed, or another that becomes current, changes the
// generation and the value is looked up again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/CallbackList.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"

namespace platform {

// A field name as a template argument.
template <std::size_t N>
struct FieldName {
    char text[N];
    constexpr FieldName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr const char* c_str() const { return text; }
};

namespace detail {
// Member access for the value types that need more than conversion and ->:
// the field reads like the value itself (`Reward.Add(...)`, `JsonLink.empty()`).
template <class T, class Field>
struct PerEngineMembers {};

template <class Field, class... Args>
struct PerEngineMembers<CallbackList<Args...>, Field> {
    template <class... A>
    decltype(auto) Add(A&&... a) const {
        return Field::Get().Add(std::forward<A>(a)...);
    }
    template <auto Method, class T>
    void Add(T* target) const {
        Field::Get().template Add<Method>(target);
    }
    template <class... A>
    bool Remove(A&&... a) const {
        return Field::Get().Remove(std::forward<A>(a)...);
    }
    template <auto Method, class T>
    bool Remove(T* target) const {
        return Field::Get().template Remove<Method>(target);
    }
    bool RemoveById(std::size_t id) const { return Field::Get().RemoveById(id); }
    bool IsEmpty() const { return Field::Get().IsEmpty(); }
    std::size_t Count() const { return Field::Get().Count(); }
    void Clear() const { Field::Get().Clear(); }
    void Invoke(Args... args) const { Field::Get().Invoke(args...); }
    void operator()(Args... args) const { Field::Get().Invoke(args...); }
};

template <class Field>
struct PerEngineMembers<std::string, Field> {
    bool empty() const { return Field::Get().empty(); }
    std::size_t size() const { return Field::Get().size(); }
    const char* c_str() const { return Field::Get().c_str(); }
    friend std::string operator+(const std::string& a, const PerEngineMembers&) { return a + Field::Get(); }
    friend std::string operator+(const char* a, const PerEngineMembers&) { return a + Field::Get(); }
    friend std::string operator+(const PerEngineMembers&, const std::string& b) { return Field::Get() + b; }
    friend std::string operator+(const PerEngineMembers&, const char* b) { return Field::Get() + b; }
};
}  // namespace detail

template <class T, FieldName Name, auto... Start>
class PerEngine : public detail::PerEngineMembers<T, PerEngine<T, Name, Start...>> {
public:
    using value_type = T;

    PerEngine() = default;
    // The handle is stateless: copying one copies nothing.
    PerEngine(const PerEngine&) = delete;

    // The current engine's value.
    static T& Get() {
        Services& services = Engine::Current().GetServices();
        Cache& cache = cache_;
        if (cache.generation != services.Generation()) {
            cache.value = &In(services);
            cache.generation = services.Generation();
        }
        return *cache.value;
    }
    // The value in a given engine (its owner, before it runs).
    static T& In(Engine& engine) { return In(engine.GetServices()); }
    static T& In(Services& services) {
        return services.FieldValueOf<PerEngine, T>([] { return new T(Start...); });
    }
    static constexpr const char* FieldNameText() { return Name.c_str(); }

    operator T&() const { return Get(); }
    T* operator->() const { return &Get(); }

    template <class U>
    PerEngine& operator=(U&& value) {
        Get() = std::forward<U>(value);
        return *this;
    }
    PerEngine& operator=(const PerEngine& other) {
        if (this != &other) Get() = other.Get();
        return *this;
    }

    // Counters.
    T& operator++() { return ++Get(); }
    T operator++(int) { return Get()++; }
    T& operator--() { return --Get(); }
    T operator--(int) { return Get()--; }
    template <class U>
    T& operator+=(U&& v) {
        return Get() += std::forward<U>(v);
    }
    template <class U>
    T& operator-=(U&& v) {
        return Get() -= std::forward<U>(v);
    }

    friend bool operator==(const PerEngine& a, const T& b) { return a.Get() == b; }

private:
    struct Cache {
        std::uint64_t generation = 0;  // no registry has 0
        T* value = nullptr;
    };
    static inline thread_local Cache cache_;
};

}  // namespace platform
