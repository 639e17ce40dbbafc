/*
 * Supplies coroutine frames from per-thread free lists and notes in the current routine's record
 * what a suspended routine waits for. A freed frame holds the link to the next free one in its own
 * first bytes, so the lists need no extra storage. The awaiters find the record through
 * CurrentRoutineRecord and fill it through SetWait; without a record they suspend and store
 * nothing.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace platform::detail {

namespace {
constexpr std::size_t kFrameClass = 64;     // bytes per size class
constexpr std::size_t kPooledClasses = 16;  // frames up to 1 KiB are pooled

// Rounds up: 64 bytes give class 1, 65 give (65 + 63) / 64 = 2. A size of 0 gives 0, which must
// never reach the c - 1 index.
std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

struct FramePool {
    void* free[kPooledClasses] = {};
    ~FramePool();
};
// Set once this thread's pool is gone: frames freed later (an engine outliving
// the thread's locals) go straight back to the heap.
thread_local bool tPoolGone = false;

FramePool::~FramePool() {
    tPoolGone = true;
    for (void*& head : free) {
        while (head) {
            void* next = *static_cast<void**>(head);
            ::operator delete(head);
            head = next;
        }
    }
}

FramePool& Pool() {
    static thread_local FramePool pool;
    return pool;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kPooledClasses) return ::operator new(size);
    if (!tPoolGone) {
        FramePool& pool = Pool();
        if (void* frame = pool.free[c - 1]) {
            pool.free[c - 1] = *static_cast<void**>(frame);
            return frame;
        }
    }
    // Allocates the whole class, so a 65-byte request gets 128 bytes and the block can later serve
    // any size from 65 to 128.
    return ::operator new(c * kFrameClass);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kPooledClasses || tPoolGone) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = Pool();
    *static_cast<void**>(frame) = pool.free[c - 1];
    pool.free[c - 1] = frame;
}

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
    // Drops pointers left by the previous wait, so callers set their own after this call.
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
    // Points into the awaiter, which lives in the suspended coroutine's frame until it resumes.
    if (r) r->predicate = &predicate;
}

}  // namespace platform::detail
