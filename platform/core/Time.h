#pragma once
// Clocks and the Time facade.
//
// The engine reads an injected clock once per frame. The game uses the real
// clock; tests and scripted runs use a ManualClock that advances by exact
// steps, so every run is deterministic.
#include <chrono>
#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary origin; never decreases.
    virtual double Now() = 0;
};

class ManualClock final : public IClock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

class RealClock final : public IClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Frame times of the current engine. Inside a physics step DeltaTime() is the
// fixed step. All values in seconds.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float GetTimeScale();
    // 0 stops physics steps and scaled waits; frames go on.
    static void SetTimeScale(float scale);
    // Scaled seconds since start, as of the current frame.
    static double ScaledTime();
    // Unscaled seconds since start, as of the current frame.
    static double UnscaledTime();
    // Real seconds since start, read from the clock now.
    static double RealSecondsSinceStart();
    static std::int64_t FrameCount();
};

// Application-level settings and queries.
class Application {
public:
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The platform the app believes it runs on ("Android" on phones).
    static bool IsMobilePlatform();
    static void SetMobilePlatform(bool mobile);
    // Asks the engine to stop after the current frame (OnAppQuit first).
    static void Quit();
};

}  // namespace platform
