#pragma once
// A list of callbacks (a multicast delegate).
//
// Entries know their target and method, so Remove(target, &T::Method) takes
// out the last matching entry. Invoke walks a snapshot: entries added or
// removed during an invocation count from the next one. The entries live in an
// immutable shared vector, so invoking never allocates; adding and removing
// build a new vector (registration happens on enable or state changes, not
// per frame).
//
// An entry whose target object was destroyed stays in the list; invoking it
// raises MissingReferenceError, which is contained (logged) like an exception
// from any other entry, and the remaining entries still run.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

namespace detail {
void ReportCallbackException(const Object* target, std::exception_ptr error);
template <class M>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
}  // namespace detail

template <class... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    // Appends target->method. Works for any class; targets that are engine
    // objects are checked for liveness on each call.
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    void Add(T* target, void (C::*method)(Args...)) {
        Entry e;
        e.hot.target = static_cast<C*>(target);
        if constexpr (std::is_base_of_v<Object, T>) {
            e.cold.object = target;
            e.cold.life = target->LifeHandle();
            e.hot.life = e.cold.life.get();
        }
        static_assert(sizeof(method) <= sizeof(e.method.bytes));
        std::memcpy(e.method.bytes, &method, sizeof(method));
        e.hot.call = &CallMember<C>;
        Append(std::move(e));
    }
    // Appends target->Method with the method fixed at compile time: the
    // fastest entry to invoke (per-frame tick lists use it).
    template <auto Method, class T>
    void Add(T* target) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        static_assert(std::is_base_of_v<C, T>);
        Entry e;
        e.hot.target = static_cast<C*>(target);
        if constexpr (std::is_base_of_v<Object, T>) {
            e.cold.object = target;
            e.cold.life = target->LifeHandle();
            e.hot.life = e.cold.life.get();
        }
        e.hot.call = &CallFixed<C, Method>;
        Append(std::move(e));
    }
    template <auto Method, class T>
    bool Remove(T* target) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        if (!entries_) return false;
        const void* t = static_cast<C*>(target);
        for (std::size_t i = entries_->hot.size(); i-- > 0;) {
            const Hot& e = entries_->hot[i];
            if (e.target == t && e.call == &CallFixed<C, Method>) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }
    // Appends a free callback; returns an id for RemoveById.
    std::size_t Add(Fn fn) {
        Entry e;
        e.cold.fn = std::make_shared<Fn>(std::move(fn));
        e.hot.target = e.cold.fn.get();
        const std::size_t id = ++lastId_;
        e.cold.id = id;
        e.hot.call = &CallFn;
        Append(std::move(e));
        return id;
    }
    // Removes the last entry bound to target and method; false when none.
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    bool Remove(T* target, void (C::*method)(Args...)) {
        if (!entries_) return false;
        const void* t = static_cast<C*>(target);
        char bytes[sizeof(MethodBytes::bytes)] = {};
        std::memcpy(bytes, &method, sizeof(method));
        for (std::size_t i = entries_->hot.size(); i-- > 0;) {
            const Hot& e = entries_->hot[i];
            if (e.target == t && e.call == &CallMember<C> &&
                std::memcmp(entries_->method[i].bytes, bytes, sizeof(bytes)) == 0) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }
    bool RemoveById(std::size_t id) {
        if (!entries_) return false;
        for (std::size_t i = entries_->cold.size(); i-- > 0;) {
            if (entries_->cold[i].id == id) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }
    // Empty (null) until the first registration, and again once all are removed.
    bool IsEmpty() const { return !entries_ || entries_->hot.empty(); }
    std::size_t Count() const { return entries_ ? entries_->hot.size() : 0; }
    void Clear() { entries_.reset(); }

    void Invoke(Args... args) const {
        std::shared_ptr<const Storage> snapshot = entries_;
        if (!snapshot) return;
        const Hot* hot = snapshot->hot.data();
        const MethodBytes* methods = snapshot->method.data();
        const std::size_t n = snapshot->hot.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Hot& e = hot[i];
            // Long lists are walked every frame: fetch what a later entry reads.
            if (i + kPrefetchDistance < n) {
                __builtin_prefetch(hot[i + kPrefetchDistance].life);
                __builtin_prefetch(hot[i + kPrefetchDistance].target);
            }
            try {
                if (e.life && !e.life->alive) ThrowMissingReference(typeid(Object), true);
                e.call(e, methods[i], args...);
            } catch (...) {
                const Cold& c = snapshot->cold[i];
                detail::ReportCallbackException(c.life && c.life->alive ? c.object : nullptr, std::current_exception());
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    static constexpr std::size_t kPrefetchDistance = 8;
    // What an invocation reads, packed for the walk.
    struct MethodBytes {
        alignas(void*) char bytes[2 * sizeof(void*)] = {};
    };
    struct Hot {
        void (*call)(const Hot&, const MethodBytes&, Args...) = nullptr;
        void* target = nullptr;
        const detail::Life* life = nullptr;
    };
    // What keeps the entry's targets alive and identifies it.
    struct Cold {
        const Object* object = nullptr;
        std::shared_ptr<detail::Life> life;
        std::shared_ptr<Fn> fn;
        std::size_t id = 0;
    };
    struct Entry {
        Hot hot;
        MethodBytes method;
        Cold cold;
    };
    struct Storage {
        std::vector<Hot> hot;
        std::vector<MethodBytes> method;
        std::vector<Cold> cold;
    };

    template <class C>
    static void CallMember(const Hot& e, const MethodBytes& mb, Args... args) {
        void (C::*m)(Args...);
        std::memcpy(&m, mb.bytes, sizeof(m));
        (static_cast<C*>(e.target)->*m)(args...);
    }
    template <class C, auto Method>
    static void CallFixed(const Hot& e, const MethodBytes&, Args... args) {
        (static_cast<C*>(e.target)->*Method)(args...);
    }
    static void CallFn(const Hot& e, const MethodBytes&, Args... args) { (*static_cast<Fn*>(e.target))(args...); }

    void Append(Entry e) {
        auto next = std::make_shared<Storage>();
        if (entries_) {
            next->hot.reserve(entries_->hot.size() + 1);
            next->method.reserve(entries_->method.size() + 1);
            next->cold.reserve(entries_->cold.size() + 1);
            next->hot = entries_->hot;
            next->method = entries_->method;
            next->cold = entries_->cold;
        }
        next->hot.push_back(e.hot);
        next->method.push_back(e.method);
        next->cold.push_back(std::move(e.cold));
        entries_ = std::move(next);
    }
    void EraseAt(std::size_t i) {
        auto next = std::make_shared<Storage>(*entries_);
        next->hot.erase(next->hot.begin() + static_cast<std::ptrdiff_t>(i));
        next->method.erase(next->method.begin() + static_cast<std::ptrdiff_t>(i));
        next->cold.erase(next->cold.begin() + static_cast<std::ptrdiff_t>(i));
        if (next->hot.empty()) {
            entries_.reset();
        } else {
            entries_ = std::move(next);
        }
    }

    std::shared_ptr<const Storage> entries_;
    std::size_t lastId_ = 0;
};

}  // namespace platform
