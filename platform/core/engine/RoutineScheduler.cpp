/*
 * Runs coroutines owned by components. Start takes over the coroutine frame, ties it to a pooled
 * record and runs it at once up to its first suspension; ResumeDue later continues those whose
 * wait is over. Every normal ending goes through Finish, which unlinks the record from the
 * scheduler and its owner, destroys the frame and recycles the record. A routine that is executing
 * cannot have its frame destroyed, so a stop is noted on the record and carried out when Resume
 * gets control back.
 */
#include "platform/core/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

RoutineScheduler::RoutineScheduler(Engine& engine, const FrameClock& clock) : engine_(engine), clock_(clock) {
    list_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() = default;

void RoutineScheduler::DestroyAll() {
    // Goes by the pool rather than list_ and destroys the frames directly, so owners are neither
    // read nor updated.
    for (auto& r : pool_) {
        if (r->active && r->root) {
            r->root.destroy();
            r->active = false;
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.IsAlive() || !owner.sceneObject_->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner.sceneObject_->GetName() +
                   "' is inactive!");
        return {};
    }
    detail::RoutineRecord* r;
    // Released records are reused first. The pool holds them by unique_ptr, so their addresses
    // stay fixed while the vector grows.
    if (!free_.empty()) {
        r = free_.back();
        free_.pop_back();
    } else {
        pool_.push_back(std::make_unique<detail::RoutineRecord>());
        r = pool_.back().get();
    }
    Routine::Handle h = routine.Release();
    h.promise().record = r;
    r->engine = &engine_;
    r->owner = &owner;
    r->root = h;
    r->current = h;
    r->wait = detail::WaitKind::None;
    r->active = true;
    r->stopRequested = false;
    r->listIndex = static_cast<std::int32_t>(list_.size());
    list_.push_back(r);
    owner.routines_.push_back(r);
    ++active_;
    // Built before Resume: a routine that ends in its first run raises the record's generation,
    // and the handle must carry the one it was started with.
    const RoutineHandle handle(r, r->generation);
    Resume(*r);
    return handle;
}

void RoutineScheduler::Resume(detail::RoutineRecord& r) {
    detail::RoutineRecord*& current = detail::CurrentRoutineRecord();
    // A routine may start another while it runs, so the outer record is put back afterwards.
    detail::RoutineRecord* saved = current;
    current = &r;
    r.running = true;
    // Cleared before resuming, so that the wait seen afterwards is one set during this run.
    r.wait = detail::WaitKind::None;
    r.current.resume();
    r.running = false;
    current = saved;
    if (r.root.done() || r.stopRequested) Finish(r);
}

void RoutineScheduler::Finish(detail::RoutineRecord& r) {
    if (!r.active) return;
    if (r.running) {
        r.stopRequested = true;  // destroyed once it suspends
        return;
    }
    auto root = Routine::Handle::from_address(r.root.address());
    if (root.done() && root.promise().exception) {
        Engine::ReportException(r.owner, "routine", root.promise().exception);
    }
    r.active = false;
    // A recycled record thereby differs from the one older handles were made for.
    ++r.generation;
    --active_;
    if (r.listIndex >= 0) {
        // Leaves a hole, since ResumeDue may be walking the list at this moment.
        list_[static_cast<std::size_t>(r.listIndex)] = nullptr;
        holes_ = true;
        r.listIndex = -1;
    }
    if (Component* owner = r.owner) {
        auto& v = owner->routines_;
        v.erase(std::remove(v.begin(), v.end(), &r), v.end());
    }
    r.owner = nullptr;
    auto frame = r.root;
    r.root = {};
    r.current = {};
    // Destroying the frame runs destructors of the routine's locals, which may
    // stop other routines; the record is already released.
    frame.destroy();
    // Returned to the free list only after the frame is gone, so a routine started by one of those
    // destructors cannot be given this record.
    free_.push_back(&r);
}

void RoutineScheduler::StopAll(Component& owner) {
    while (!owner.routines_.empty()) {
        detail::RoutineRecord* r = owner.routines_.back();
        // Finish would only note the stop and leave a running routine in the owner's list, and
        // this loop would never end. It is therefore detached here, and Resume finishes it without
        // an owner.
        if (r->running) {
            r->stopRequested = true;
            owner.routines_.pop_back();
            r->owner = nullptr;
            continue;
        }
        Finish(*r);
    }
}

void RoutineScheduler::ResumeDue(bool endOfFrame) {
    constexpr double kEps = FrameClock::kTimeEpsilon;
    const std::int64_t frame = clock_.FrameCount();
    const double scaled = clock_.ScaledTime();
    const double unscaled = clock_.UnscaledTime();
    ++walking_;
    // Routines started during the pass are appended past n and have already had their first run.
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineRecord* r = list_[i];
        if (!r || !r->active || r->running) continue;
        bool ready = false;
        // Keeps a wait from ending in the frame it began: with waitFrame 10, the routine is ready
        // in frame 11 at the earliest. End-of-frame and async waits do without this test.
        const bool later = frame > r->waitFrame;
        switch (r->wait) {
            case detail::WaitKind::EndOfFrame: ready = endOfFrame; break;
            case detail::WaitKind::NextFrame: ready = !endOfFrame && later; break;
            // The tolerance absorbs rounding in summed frame times: a target of 2.0 counts as
            // reached at 1.99999995.
            case detail::WaitKind::Scaled: ready = !endOfFrame && later && scaled + kEps >= r->waitUntil; break;
            case detail::WaitKind::Real: ready = !endOfFrame && later && unscaled + kEps >= r->waitUntil; break;
            case detail::WaitKind::Async: ready = !endOfFrame && (!r->async || r->async->IsDone()); break;
            case detail::WaitKind::Until:
            case detail::WaitKind::While:
                if (!endOfFrame && later) {
                    try {
                        const bool v = (*r->predicate)();
                        ready = (r->wait == detail::WaitKind::Until) ? v : !v;
                    } catch (...) {
                        Engine::ReportException(r->owner, "routine condition", std::current_exception());
                        Finish(*r);
                        // Continues the for loop, skipping the Resume below, as the record has
                        // been released.
                        continue;
                    }
                }
                break;
            case detail::WaitKind::None: break;
        }
        if (ready) Resume(*r);
    }
    --walking_;
    // Indices may change only when no pass is walking the list, nested ones included.
    if (holes_ && walking_ == 0) {
        std::size_t w = 0;
        for (detail::RoutineRecord* r : list_) {
            if (!r) continue;
            r->listIndex = static_cast<std::int32_t>(w);
            list_[w++] = r;
        }
        list_.resize(w);
        holes_ = false;
    }
}

}  // namespace platform
