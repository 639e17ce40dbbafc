#pragma once
// The engine's clock: reads the injected clock once per frame, caps the
// frame's time, keeps scaled and unscaled time and the physics-step backlog.
#include <cstdint>
#include <memory>

#include "platform/core/Time.h"

namespace platform {

struct EngineSettings {
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
};

class FrameClock {
public:
    // Without a clock a ManualClock is used.
    FrameClock(std::unique_ptr<IClock> clock, const EngineSettings& settings);

    // Reads the clock and starts a new frame: frame count, delta times and
    // times move on. The frame's time is capped at maximumDeltaTime.
    void BeginFrame();
    // The next BeginFrame takes exactly `seconds` (capped) as the frame's
    // time instead of the clock's difference, which may differ in the last
    // bits: a replay must see the very times it recorded.
    void UseNextFrameSeconds(double seconds) {
        nextFrameSeconds_ = seconds;
        hasNextFrameSeconds_ = true;
    }
    // This frame's unscaled time as the clock measured it (before the float
    // delta times are made from it).
    double FrameSeconds() const { return frameSeconds_; }
    // Once per frame, after BeginFrame: the physics steps due this frame at the fixed step (none while the time
    // scale is 0). At most maximumDeltaTime / fixedDeltaTime + 1 steps; a frame
    // that hits the cap drops the rest of the backlog, so a slow frame is not
    // followed by a burst of catch-up steps.
    int TakeDuePhysicsSteps();
    void SetInPhysicsStep(bool inStep) { inPhysicsStep_ = inStep; }

    ManualClock* Manual() const { return manualClock_; }
    float DeltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float FrameDeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    double ScaledTime() const { return scaledTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    double RealSecondsSinceStart() const { return clock_->Now(); }
    std::int64_t FrameCount() const { return frameCount_; }

    // Tolerance for comparing accumulated times with targets.
    static constexpr double kTimeEpsilon = 1e-7;

private:
    std::unique_ptr<IClock> clock_;
    ManualClock* manualClock_ = nullptr;
    double lastClock_ = 0.0;
    EngineSettings settings_;

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    double scaledTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    double frameSeconds_ = 0.0;  // this frame's capped, unscaled time
    std::int64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
    double nextFrameSeconds_ = 0.0;
    bool hasNextFrameSeconds_ = false;
};

}  // namespace platform
