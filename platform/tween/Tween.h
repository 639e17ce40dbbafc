#pragma once
// A handle to a running tween (a value animated over time). Handles are small
// values; a handle whose tween was killed (or whose record was reused) is
// inactive and every call on it does nothing.
//
// Timing: a tween waits `delay` seconds, then runs `duration` seconds per
// loop. Time is scaled game time, or unscaled real frame time after
// SetUpdate(true). A tween created during a frame first advances in the next
// frame. Start values are read when the delay has passed (so a tween started
// on a moving value picks up where it is then); OnStart fires at that moment.
// Restart goes back to those start values.
//
// On completion the end value is applied, OnUpdate, OnStepComplete and
// OnComplete fire once, then the tween is killed unless SetAutoKill(false);
// a kept tween stays active (not playing) and can be restarted.
// A tween whose target object is destroyed is killed silently the next time
// it would advance.
//
// Callbacks run on the main thread inside the tween update; an exception from
// one is logged and does not stop other tweens.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenTypes.h"

namespace platform {

class Object;

namespace detail {
struct TweenRecord;
}

class Tween {
public:
    Tween() = default;

    // --- settings (chainable; before or while running)
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // loops: number of loops, -1 = without end; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(TweenId id);
    // true: unscaled (real) frame time, unaffected by the time scale.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetAutoKill(bool autoKill);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // The object the tween belongs to (by-target calls; killed with it).
    Tween& SetTarget(const Object* target);
    // Runs from the end value to the current value instead.
    Tween& From();
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // --- control
    // Kills the tween; with complete = true it first jumps to the end
    // (firing OnComplete). OnKill fires either way.
    void Kill(bool complete = false);
    // Back to the start values and playing again (with the delay unless
    // includeDelay is false). Fires OnStart again when the delay has passed.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind();
    void Pause();
    void Play();
    void TogglePause();
    // Jumps to the end and completes (no effect on tweens without end).
    void Complete();
    // Moves to `seconds` into the tween (loops included, delay excluded).
    void Goto(float seconds, bool andPlay = false);

    // --- state
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds of one loop, or of all loops (-1 when without end).
    float Duration(bool includeLoops = true) const;
    // Seconds played (delay excluded).
    float Elapsed(bool includeLoops = true) const;
    float Delay() const;
    int Loops() const;
    int CompletedLoops() const;
    const TweenId& Id() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween& a, const Tween& b) {
        return a.record_ == b.record_ && a.generation_ == b.generation_;
    }

    // Internal: used by the tween engine.
    Tween(detail::TweenRecord* record, std::uint32_t generation) : record_(record), generation_(generation) {}
    detail::TweenRecord* Record() const;

private:
    detail::TweenRecord* record_ = nullptr;
    std::uint32_t generation_ = 0;
};

}  // namespace platform
