#pragma once
// An operation that completes over several frames (HTTP request, scene load,
// SDK call). Routines can `co_await` a std::shared_ptr to one: the routine
// resumes on the first frame at which IsDone() is true.

namespace platform {

class PendingOperation {
public:
    virtual ~PendingOperation() = default;
    virtual bool IsDone() const = 0;
    // 0..1; 1 when done.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace platform
