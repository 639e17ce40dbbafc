#pragma once
// A list of callbacks (a multicast delegate).
//
// Entries know their target and method, so Remove(target, &T::Method) takes
// out the last matching entry. Invoke walks a snapshot: entries added or
// removed during an invocation count from the next one. The entries live in a
// shared block that an invocation holds on to, so invoking never allocates.
// Outside an invocation adding appends in place (amortised constant) and
// removing leaves a hole that invoking skips at no cost, found through an
// index by target (constant on average); holes are squeezed out once they
// outnumber the entries. Only a change made while the list is being invoked
// copies the block, so the running invocation keeps its snapshot.
//
// An entry whose target object was destroyed stays in the list; invoking it
// raises MissingReferenceError, which is contained (logged) like an exception
// from any other entry, and the remaining entries still run.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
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
        return RemoveLast(static_cast<C*>(target), &CallFixed<C, Method>, nullptr);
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
        MethodBytes bytes;
        std::memcpy(bytes.bytes, &method, sizeof(method));
        return RemoveLast(static_cast<C*>(target), &CallMember<C>, &bytes);
    }
    bool RemoveById(std::size_t id) {
        if (!entries_ || id == 0) return false;
        for (std::size_t i = entries_->cold.size(); i-- > 0;) {
            if (entries_->cold[i].id == id) {
                const auto [first, last] = index_.equal_range(entries_->hot[i].target);
                for (auto it = first; it != last; ++it)
                    if (it->second == i) {
                        EraseAt(it);
                        return true;
                    }
            }
        }
        return false;
    }
    // Empty (null) until the first registration, and again once all are removed.
    bool IsEmpty() const { return !entries_ || entries_->live == 0; }
    std::size_t Count() const { return entries_ ? entries_->live : 0; }
    void Clear() {
        entries_.reset();
        index_.clear();
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const Storage> snapshot = entries_;  // changes meanwhile copy the block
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
        std::size_t live = 0;  // entries that are not holes
    };
    using Call = void (*)(const Hot&, const MethodBytes&, Args...);
    using Index = std::unordered_multimap<const void*, std::size_t>;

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
    // A hole left by a removal: invoking it does nothing, without a branch in the walk.
    static void Skip(const Hot&, const MethodBytes&, Args...) {}

    // The block, unshared: a copy when an invocation (or a copy of the list) holds it.
    Storage& Own() {
        if (!entries_) {
            entries_ = std::make_shared<Storage>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<Storage>(*entries_);
        }
        return *entries_;
    }
    void Append(Entry e) {
        Storage& s = Own();
        index_.emplace(e.hot.target, s.hot.size());
        s.hot.push_back(e.hot);
        s.method.push_back(e.method);
        s.cold.push_back(std::move(e.cold));
        ++s.live;
    }
    bool RemoveLast(const void* target, Call call, const MethodBytes* method) {
        if (!entries_) return false;
        const auto [first, last] = index_.equal_range(target);
        auto found = last;
        for (auto it = first; it != last; ++it) {
            const std::size_t i = it->second;
            if (entries_->hot[i].call != call) continue;
            if (method && std::memcmp(entries_->method[i].bytes, method->bytes, sizeof(method->bytes)) != 0) continue;
            if (found == last || i > found->second) found = it;
        }
        if (found == last) return false;
        EraseAt(found);
        return true;
    }
    void EraseAt(typename Index::iterator at) {
        const std::size_t i = at->second;
        index_.erase(at);
        Storage& s = Own();
        s.hot[i] = Hot{&Skip, nullptr, nullptr};
        s.method[i] = MethodBytes{};
        s.cold[i] = Cold{};
        if (--s.live == 0) {
            entries_.reset();
            index_.clear();
            return;
        }
        const std::size_t holes = s.hot.size() - s.live;
        if (holes > 16 && holes > s.live) Compact(s);
    }
    void Compact(Storage& s) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < s.hot.size(); ++r) {
            if (s.hot[r].call == &Skip) continue;
            if (w != r) {
                s.hot[w] = s.hot[r];
                s.method[w] = s.method[r];
                s.cold[w] = std::move(s.cold[r]);
            }
            ++w;
        }
        s.hot.resize(w);
        s.method.resize(w);
        s.cold.resize(w);
        index_.clear();
        for (std::size_t i = 0; i < w; ++i) index_.emplace(s.hot[i].target, i);
    }

    std::shared_ptr<Storage> entries_;
    Index index_;  // target -> position, for live entries
    std::size_t lastId_ = 0;
};

}  // namespace platform
