/*
 * Keeps a log of vibration requests and works out from it whether the motor would run at a given
 * moment. The request methods check Ready() and their arguments, then append through Record();
 * nothing is timed or played here. IsVibrating() picks the record in force and derives the answer
 * from the time since it began.
 */
#include "platform/sdk/Vibration.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace detail {
namespace {

enum class Segment { On, Off, PastEnd };

// Where `elapsedMs` falls in `pattern` played from segment `from` (odd segments are on).
Segment SegmentAt(const std::vector<long>& pattern, std::size_t from, double elapsedMs) {
    double start = 0.0;
    for (std::size_t i = from; i < pattern.size(); ++i) {
        start += static_cast<double>(pattern[i]);
        // The index counts from the start of the whole pattern, so odd still means on when `from`
        // is not 0. The strict comparison gives a boundary to the next segment and skips zero
        // lengths: in {100, 200} from 0, 99 ms is off, 100 ms is on and 300 ms is past the end.
        if (elapsedMs < start) return i % 2 == 1 ? Segment::On : Segment::Off;
    }
    return Segment::PastEnd;
}

}  // namespace
}  // namespace detail

Vibration::Vibration() = default;
Vibration::~Vibration() = default;

Vibration& Vibration::Current() { return Engine::Current().Service<Vibration>(); }

bool Vibration::Ready() {
    if (initialised_) return true;
    if (!warnedUninitialised_) Log::Warning("Vibration: not initialised; call ignored");
    warnedUninitialised_ = true;
    return false;
}

void Vibration::Record(VibrationRecord record) {
    if (records_.size() == kMaxRecords) records_.pop_front();
    records_.push_back(std::move(record));
}

void Vibration::Vibrate(long durationMs, double nowSeconds) {
    if (!Ready()) return;
    if (durationMs <= 0) {
        Log::Warning("Vibration: pulse of " + std::to_string(durationMs) + " ms ignored");
        return;
    }
    Record({VibrationKind::Pulse, nowSeconds, durationMs, {}, -1});
}

void Vibration::VibratePattern(std::vector<long> pattern, int repeat, double nowSeconds) {
    if (!Ready()) return;
    // A pattern of 2 segments accepts repeat -1, 0 and 1.
    bool valid = !pattern.empty() && repeat >= -1 && repeat < static_cast<int>(pattern.size());
    for (long segment : pattern) valid = valid && segment >= 0;
    if (!valid) {
        Log::Warning("Vibration: pattern refused (empty, negative duration or repeat index outside it)");
        return;
    }
    Record({VibrationKind::Pattern, nowSeconds, 0, std::move(pattern), repeat});
}

void Vibration::VibrateDefault(double nowSeconds) {
    if (!Ready()) return;
    // Stored with its duration, so IsVibrating() can treat it just like a pulse.
    Record({VibrationKind::Default, nowSeconds, kDefaultDurationMs, {}, -1});
}

void Vibration::Cancel(double nowSeconds) {
    if (!Ready()) return;
    Record({VibrationKind::Cancel, nowSeconds, 0, {}, -1});
}

bool Vibration::IsVibrating(double atSeconds) const {
    // The latest call at or before the moment decides: a new vibration replaces the last.
    const VibrationRecord* current = nullptr;
    // Searched newest first, so of two calls with the same time the later one wins.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->timeSeconds <= atSeconds) {
            current = &*it;
            break;
        }
    }
    if (!current) return false;
    const double elapsedMs = (atSeconds - current->timeSeconds) * 1000.0;
    switch (current->kind) {
        case VibrationKind::Cancel: return false;
        case VibrationKind::Pulse:
        case VibrationKind::Default: return elapsedMs < static_cast<double>(current->durationMs);
        case VibrationKind::Pattern: {
            const auto& pattern = current->pattern;
            const detail::Segment first = detail::SegmentAt(pattern, 0, elapsedMs);
            // Settled within the first pass, or by a pattern without a loop, where PastEnd means
            // the motor is off.
            if (first != detail::Segment::PastEnd || current->repeat < 0) return first == detail::Segment::On;
            double once = 0.0, loop = 0.0;
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                once += static_cast<double>(pattern[i]);
                if (i >= static_cast<std::size_t>(current->repeat)) loop += static_cast<double>(pattern[i]);
            }
            // A loop of zero length never turns the motor on, and fmod by zero would give NaN.
            if (loop <= 0.0) return false;
            // {100, 200, 50, 150} with repeat 2 has once = 500 and loop = 200. At 760 ms, intoLoop
            // is 260 mod 200 = 60: past the 50 ms of segment 2 and inside segment 3, so on.
            const double intoLoop = std::fmod(elapsedMs - once, loop);
            return detail::SegmentAt(pattern, static_cast<std::size_t>(current->repeat), intoLoop) == detail::Segment::On;
        }
    }
    return false;
}

}  // namespace platform
