#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace platform::detail {

// Per thread: each engine resumes its routines on the thread running it.
RoutineRecord*& CurrentRoutineRecord() {
    static thread_local RoutineRecord* current = nullptr;
    return current;
}

void SetWait(RoutineRecord* record, WaitKind kind, double until) {
    if (!record) return;
    const Engine* engine = record->engine;
    record->wait = kind;
    record->waitFrame = engine ? engine->FrameCount() : 0;
    record->waitUntil = until;
    record->predicate = nullptr;
    record->async = nullptr;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
    RoutineRecord* r = CurrentRoutineRecord();
    const Engine* engine = r ? r->engine : nullptr;
    double base = 0.0;
    if (engine) {
        if (kind == WaitKind::Scaled) base = engine->ScaledTime();
        if (kind == WaitKind::Real) base = engine->UnscaledTime();
    }
    SetWait(r, kind, base + amount);
}

void PredicateAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    RoutineRecord* r = CurrentRoutineRecord();
    SetWait(r, kind);
    if (r) r->predicate = &predicate;
}

}  // namespace platform::detail
