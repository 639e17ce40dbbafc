#pragma once
// Stands in for the Firebase Analytics client. Events pass the real service's
// naming rules before delivery to the AnalyticsSink (service "firebase");
// whatever the rules reject is dropped and a warning says what and why:
//   - event names: 1..40 characters, a letter first, then letters, digits and
//     underscores only (ASCII), not starting with "firebase_", "google_" or
//     "ga_" (case-sensitive) — otherwise the whole event is dropped;
//   - parameter names: the same rules — otherwise that parameter is dropped;
//   - text values: up to 100 characters; numbers must be finite — otherwise
//     that parameter is dropped;
//   - at most 25 parameters: those after the first 25 valid ones are dropped.
// Drop warnings are muted at log levels Error and Assert.
//
// One simulator per engine (an engine service).
// Calls come from the main thread; the dependency check runs its continuation
// on a background thread, and everything that continuation may call
// (DefaultApp, LogEvent, the log) is safe from there.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/PendingOperation.h"
#include "platform/sdk/AnalyticsEvent.h"

namespace platform {

enum class FirebaseDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* FirebaseDependencyStatusName(FirebaseDependencyStatus status);

enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class AnalyticsSink;

class FirebaseAnalyticsSim {
public:
    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxTextValueLength = 100;
    static constexpr std::size_t kMaxParameters = 25;

    // The result of CheckAndFixDependenciesAsync; awaitable by routines.
    class DependencyCheck final : public PendingOperation {
    public:
        bool IsDone() const override { return done_.load(std::memory_order_acquire); }
        // Valid once IsDone().
        FirebaseDependencyStatus Status() const { return status_; }

    private:
        friend class FirebaseAnalyticsSim;
        std::atomic<bool> done_{false};
        FirebaseDependencyStatus status_ = FirebaseDependencyStatus::UnavailableOther;
    };

    struct App {
        std::string name = "[DEFAULT]";
    };

    // Delivers to `sink`, which must outlive the simulator.
    explicit FirebaseAnalyticsSim(AnalyticsSink& sink);
    // Waits for a dependency check still running.
    ~FirebaseAnalyticsSim();
    FirebaseAnalyticsSim(const FirebaseAnalyticsSim&) = delete;
    FirebaseAnalyticsSim& operator=(const FirebaseAnalyticsSim&) = delete;

    // The current engine's simulator; MissingServiceError when it has none.
    static FirebaseAnalyticsSim& Current();

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::vector<AnalyticsParam> params);

    // Starts the check on a background thread. When it completes, the check
    // is marked done and then `continuation` runs on that thread with the
    // status. A check still running is waited for first.
    using Continuation = std::function<void(FirebaseDependencyStatus)>;
    std::shared_ptr<DependencyCheck> CheckAndFixDependenciesAsync(Continuation continuation = {});
    // What the next checks report (default Available). For tests and config.
    void SetDependencyOutcome(FirebaseDependencyStatus status);
    // Blocks until a running check and its continuation have finished.
    void WaitForDependencyCheck();

    // The default app; the first call creates (initialises) it.
    App DefaultApp();
    bool IsDefaultAppCreated() const { return appCreated_.load(); }

    void SetLogLevel(FirebaseLogLevel level) { logLevel_.store(level); }
    FirebaseLogLevel LogLevel() const { return logLevel_.load(); }

    // The reason a name breaks the rules, or nothing when it is valid.
    static std::optional<std::string> CheckEventName(std::string_view name);
    static std::optional<std::string> CheckParameterName(std::string_view name);

private:
    void Warn(const std::string& text) const;

    AnalyticsSink& sink_;

    std::mutex checkMutex_;
    std::thread checkThread_;
    std::atomic<FirebaseDependencyStatus> outcome_{FirebaseDependencyStatus::Available};
    std::atomic<bool> appCreated_{false};
    std::atomic<FirebaseLogLevel> logLevel_{FirebaseLogLevel::Info};
};

}  // namespace platform
