#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   Routine Blink() { while (true) { Toggle(); co_await Seconds(0.5f); } }
//   RoutineHandle h = StartRoutine(Blink());   // runs at once to its first wait
//   StopRoutine(h);
//
// Awaitables (all resume in the routine stage of a later frame, never in the
// frame in which the wait began, except EndOfFrame):
//   NextFrame()        the next frame.
//   Seconds(t)         scaled time; the first later frame at which t seconds of
//                      scaled time have elapsed (frozen while the time scale is 0).
//   RealSeconds(t)     unscaled real time.
//   EndOfFrame()       the end of the current frame (after rendering).
//   Until(pred)        the first later frame at which pred() is true.
//   While(pred)        the first later frame at which pred() is false.
//   a shared_ptr to an PendingOperation: the first frame at which it is done
//                      (at once when already done); yields the pointer.
//   another Routine:   runs it as a child at once; resumes when it ends.
// A routine ends when it returns, when stopped, or when its component's object
// is deactivated or destroyed. An exception escaping a routine is logged with
// the component and object, and ends that routine only.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/PendingOperation.h"

namespace platform {

class Component;
class Engine;

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Real, EndOfFrame, Until, While, Async };

struct RoutineRecord {
    Engine* engine = nullptr;  // the scheduler's engine
    Component* owner = nullptr;
    std::coroutine_handle<> root;     // the started routine (owned)
    std::coroutine_handle<> current;  // innermost running child; what to resume
    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;   // frame in which the wait began
    double waitUntil = 0.0;       // target time for Scaled / Real waits
    const std::function<bool()>* predicate = nullptr;
    const PendingOperation* async = nullptr;
    std::uint32_t generation = 0;
    bool active = false;
    bool running = false;
    bool stopRequested = false;
    std::int32_t listIndex = -1;
};

// The routine being resumed right now on this thread (set by the engine), so
// awaitables can record their wait without a handle to the engine.
RoutineRecord*& CurrentRoutineRecord();
void SetWait(RoutineRecord* record, WaitKind kind, double until = 0.0);

// Routine frames come from per-thread free lists by size class, so a routine
// started again and again in play (a guard's wait at each waypoint) allocates
// only until the peak number alive is reached.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace detail

class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(detail::RoutineRecord* record, std::uint32_t generation) : record_(record), generation_(generation) {}
    // True while the routine has not ended.
    bool IsRunning() const { return record_ && record_->active && record_->generation == generation_; }
    explicit operator bool() const { return IsRunning(); }
    detail::RoutineRecord* Record() const { return IsRunning() ? record_ : nullptr; }

private:
    detail::RoutineRecord* record_ = nullptr;
    std::uint32_t generation_ = 0;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child, at once.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            detail::RoutineRecord* record = detail::CurrentRoutineRecord();
            child.promise().record = record;
            if (record) record->current = child;
            return child;
        }
        void await_resume() {
            detail::RoutineRecord* record = detail::CurrentRoutineRecord();
            if (record && child) {
                // Back in the parent: it is the one to resume from now on.
                record->current = child.promise().continuation;
            }
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};
struct PredicateAwaiter {
    WaitKind kind;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
};
template <class T>
struct AsyncAwaiter {
    std::shared_ptr<T> op;
    bool await_ready() const { return !op || op->IsDone(); }
    void await_suspend(std::coroutine_handle<>) {
        RoutineRecord* r = CurrentRoutineRecord();
        SetWait(r, WaitKind::Async);
        if (r) r->async = op.get();
    }
    std::shared_ptr<T> await_resume() { return op; }
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0.0}; }
inline detail::WaitAwaiter Seconds(double seconds) { return {detail::WaitKind::Scaled, seconds}; }
inline detail::WaitAwaiter RealSeconds(double seconds) { return {detail::WaitKind::Real, seconds}; }
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0.0}; }
inline detail::PredicateAwaiter Until(std::function<bool()> pred) {
    return {detail::WaitKind::Until, std::move(pred)};
}
inline detail::PredicateAwaiter While(std::function<bool()> pred) {
    return {detail::WaitKind::While, std::move(pred)};
}
template <class T>
    requires std::is_base_of_v<PendingOperation, T>
detail::AsyncAwaiter<T> Await(std::shared_ptr<T> op) {
    return {std::move(op)};
}
template <class T>
    requires std::is_base_of_v<PendingOperation, T>
detail::AsyncAwaiter<T> operator co_await(std::shared_ptr<T> op) {
    return {std::move(op)};
}

}  // namespace platform
