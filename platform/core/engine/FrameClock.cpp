/*
 * Turns clock readings into the frame's delta times, running totals and a count of physics steps.
 * BeginFrame has to come before TakeDuePhysicsSteps, which adds the frame's seconds to a backlog
 * and pays it off in fixed steps.
 */
#include "platform/core/engine/FrameClock.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

FrameClock::FrameClock(std::unique_ptr<IClock> clock, const EngineSettings& settings) : settings_(settings) {
    if (!clock) {
        auto manual = std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    } else {
        clock_ = std::move(clock);
        manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
    }
    // The first frame is measured from this reading.
    lastClock_ = clock_->Now();
    fixedDeltaTime_ = static_cast<float>(settings_.fixedDeltaTime);
}

void FrameClock::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(scale >= 0.0f)) throw std::invalid_argument("Time scale must be a number of at least 0");
    timeScale_ = scale;
}

void FrameClock::BeginFrame() {
    const double now = clock_->Now();
    const double measured = hasNextFrameSeconds_ ? nextFrameSeconds_ : now - lastClock_;
    hasNextFrameSeconds_ = false;
    // A clock that runs backwards yields 0.
    const double dt = std::clamp(measured, 0.0, settings_.maximumDeltaTime);
    lastClock_ = now;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(dt);
    deltaTime_ = static_cast<float>(dt * timeScale_);
    unscaledTime_ += dt;
    scaledTime_ += dt * timeScale_;
    frameSeconds_ = dt;
}

int FrameClock::TakeDuePhysicsSteps() {
    // Scaled by the time scale as it is now: frame-start systems may change it.
    fixedAccumulator_ += frameSeconds_ * timeScale_;
    int steps = 0;
    // With the defaults, 0.3333 / 0.02 truncates to 16, so the limit is 17. A backlog of 0.05
    // gives 2 steps and leaves 0.01.
    const int maxSteps = static_cast<int>(settings_.maximumDeltaTime / settings_.fixedDeltaTime) + 1;
    while (fixedAccumulator_ + kTimeEpsilon >= settings_.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= settings_.fixedDeltaTime;
        ++steps;
    }
    if (steps == maxSteps) fixedAccumulator_ = 0.0;
    return steps;
}

}  // namespace platform
