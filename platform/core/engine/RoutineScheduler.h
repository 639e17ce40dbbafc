#pragma once
// The routine scheduler: records of running routines (pooled, never freed
// while the engine lives), their waits, and the per-frame resumption pass.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class Component;
class Engine;
class FrameClock;

class RoutineScheduler {
public:
    RoutineScheduler(Engine& engine, const FrameClock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // `owner` must belong to this scheduler's engine (the engine checks).
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(detail::RoutineRecord& record) { Finish(record); }
    void StopAll(Component& owner);
    // Resumes every routine whose wait is over: the frame-wait pass
    // (endOfFrame false) or the end-of-frame pass.
    void ResumeDue(bool endOfFrame);
    std::size_t ActiveCount() const { return active_; }
    // Engine teardown: destroys the frames of routines still running.
    void DestroyAll();

private:
    void Resume(detail::RoutineRecord& r);
    void Finish(detail::RoutineRecord& r);

    Engine& engine_;
    const FrameClock& clock_;
    std::vector<detail::RoutineRecord*> list_;
    std::vector<std::unique_ptr<detail::RoutineRecord>> pool_;
    std::vector<detail::RoutineRecord*> free_;
    std::size_t active_ = 0;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace platform
