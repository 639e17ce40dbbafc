#pragma once
// Stands in for the phone's vibrator: records what it would do. Times are
// passed in by the caller (seconds, e.g. real time since start), so records
// are deterministic. Calls before Init() are ignored with one warning.
// One per engine (an engine service).
// Main thread only.
#include <cstddef>
#include <deque>
#include <vector>

namespace platform {

enum class VibrationKind { Pulse, Pattern, Default, Cancel };

struct VibrationRecord {
    VibrationKind kind = VibrationKind::Pulse;
    double timeSeconds = 0.0;
    long durationMs = 0;        // Pulse and Default
    std::vector<long> pattern;  // Pattern: off, on, off, on... milliseconds
    int repeat = -1;            // Pattern: index to loop from, -1 = play once
};

class Vibration {
public:
    // What the platform's default vibration lasts, in milliseconds.
    static constexpr long kDefaultDurationMs = 400;
    // Oldest records are forgotten beyond this count.
    static constexpr std::size_t kMaxRecords = 4096;

    Vibration();
    ~Vibration();
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    // The current engine's vibrator; MissingServiceError when it has none.
    static Vibration& Current();

    void Init() { initialised_ = true; }
    bool IsInitialised() const { return initialised_; }

    // A pulse of `durationMs` (> 0; others are ignored with a warning).
    void Vibrate(long durationMs, double nowSeconds);
    // `pattern`: alternating off and on durations (ms, >= 0, not empty);
    // `repeat`: -1 to play once, else the index (0..size-1) to loop from
    // until Cancel(). A bad pattern or index is refused with a warning.
    void VibratePattern(std::vector<long> pattern, int repeat, double nowSeconds);
    void VibrateDefault(double nowSeconds);
    // Stops whatever is playing.
    void Cancel(double nowSeconds);

    // Whether the motor would be running at `atSeconds`, from the records.
    bool IsVibrating(double atSeconds) const;

    const std::deque<VibrationRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }

private:
    bool Ready();
    void Record(VibrationRecord record);

    bool initialised_ = false;
    bool warnedUninitialised_ = false;
    std::deque<VibrationRecord> records_;
};

}  // namespace platform
