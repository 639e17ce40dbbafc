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
}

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
        e.target = static_cast<C*>(target);
        if constexpr (std::is_base_of_v<Object, T>) {
            e.object = target;
            e.life = target->LifeHandle();
        }
        static_assert(sizeof(method) <= sizeof(e.method));
        std::memcpy(e.method, &method, sizeof(method));
        e.call = &CallMember<C>;
        Append(std::move(e));
    }
    // Appends a free callback; returns an id for RemoveById.
    std::size_t Add(Fn fn) {
        Entry e;
        e.fn = std::make_shared<Fn>(std::move(fn));
        const std::size_t id = ++lastId_;
        e.id = id;
        e.call = &CallFn;
        Append(std::move(e));
        return id;
    }
    // Removes the last entry bound to target and method; false when none.
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    bool Remove(T* target, void (C::*method)(Args...)) {
        if (!entries_) return false;
        const void* t = static_cast<C*>(target);
        char bytes[sizeof(Entry::method)] = {};
        std::memcpy(bytes, &method, sizeof(method));
        for (std::size_t i = entries_->size(); i-- > 0;) {
            const Entry& e = (*entries_)[i];
            if (e.target == t && e.call == &CallMember<C> && std::memcmp(e.method, bytes, sizeof(bytes)) == 0) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }
    bool RemoveById(std::size_t id) {
        if (!entries_) return false;
        for (std::size_t i = entries_->size(); i-- > 0;) {
            if ((*entries_)[i].id == id) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }
    // Empty (null) until the first registration, and again once all are removed.
    bool IsEmpty() const { return !entries_ || entries_->empty(); }
    std::size_t Count() const { return entries_ ? entries_->size() : 0; }
    void Clear() { entries_.reset(); }

    void Invoke(Args... args) const {
        std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            try {
                if (e.life && !e.life->alive) ThrowMissingReference(typeid(Object), true);
                e.call(e, args...);
            } catch (...) {
                detail::ReportCallbackException(e.life && e.life->alive ? e.object : nullptr, std::current_exception());
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        void* target = nullptr;
        const Object* object = nullptr;
        std::shared_ptr<detail::Life> life;
        alignas(void*) char method[2 * sizeof(void*)] = {};
        std::shared_ptr<Fn> fn;
        std::size_t id = 0;
        void (*call)(const Entry&, Args...) = nullptr;
    };

    template <class C>
    static void CallMember(const Entry& e, Args... args) {
        void (C::*m)(Args...);
        std::memcpy(&m, e.method, sizeof(m));
        (static_cast<C*>(e.target)->*m)(args...);
    }
    static void CallFn(const Entry& e, Args... args) { (*e.fn)(args...); }

    void Append(Entry e) {
        auto next = std::make_shared<std::vector<Entry>>();
        if (entries_) {
            next->reserve(entries_->size() + 1);
            *next = *entries_;
        }
        next->push_back(std::move(e));
        entries_ = std::move(next);
    }
    void EraseAt(std::size_t i) {
        auto next = std::make_shared<std::vector<Entry>>(*entries_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        if (next->empty()) {
            entries_.reset();
        } else {
            entries_ = std::move(next);
        }
    }

    std::shared_ptr<const std::vector<Entry>> entries_;
    std::size_t lastId_ = 0;
};

}  // namespace platform
