/*
 * Checks events against naming and value rules, drops what fails with a warning, and delivers the
 * rest to the analytics sink on the caller's thread. Separately, it runs a simulated dependency
 * check on one background thread, which publishes a status and then calls the continuation. The
 * log level, the outcome and the app flag are atomics, since the main thread and a continuation
 * may both use them. A mutex guards the thread handle, and the destructor joins it.
 */
#include "platform/sdk/FirebaseAnalyticsSim.h"

#include <cmath>
#include <exception>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSink.h"

namespace platform {
namespace detail {
namespace {


bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Returns the first broken rule, or nothing for a valid name. The empty test must come first
// because front() needs a character. Length is counted in bytes: 40 pass and 41 fail. "level_1"
// passes, "1level" fails on its first character, and "ga_level" passes the character tests but
// fails on its prefix.
std::optional<std::string> CheckName(std::string_view name) {
    if (name.empty()) return "name is empty";
    if (name.size() > FirebaseAnalyticsSim::kMaxNameLength) return "name is longer than 40 characters";
    if (!IsAsciiLetter(name.front())) return "name does not start with a letter";
    for (char c : name)
        if (!IsNameChar(c)) return "name may hold only letters, digits and underscores";
    for (std::string_view prefix : {"firebase_", "google_", "ga_"})
        if (name.starts_with(prefix)) return "name starts with the reserved prefix \"" + std::string(prefix) + "\"";
    return std::nullopt;
}

// Names in warnings are caller data: shortened, control characters escaped.
std::string Quoted(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out = "\"";
    std::size_t shown = 0;
    // The unsigned type keeps bytes from 0x80 up positive, so the shift gives an index of 0 to 15
    // into kHex. A newline, 0x0A, comes out as \x0a. The limit counts input bytes, not output: the
    // 61st is replaced by dots, and 60 newlines would give 240 characters between the quotes.
    for (unsigned char c : text) {
        if (++shown > 60) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace
}  // namespace detail

const char* FirebaseDependencyStatusName(FirebaseDependencyStatus status) {
    switch (status) {
        case FirebaseDependencyStatus::Available: return "Available";
        case FirebaseDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case FirebaseDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case FirebaseDependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case FirebaseDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case FirebaseDependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case FirebaseDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case FirebaseDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value that matches none of the enumerators, such as one made by a cast.
    return "?";
}

FirebaseAnalyticsSim::FirebaseAnalyticsSim(AnalyticsSink& sink) : sink_(sink) {}

// Destroying a std::thread that is still joinable ends the process, so the join has to happen
// before the members go.
FirebaseAnalyticsSim::~FirebaseAnalyticsSim() { WaitForDependencyCheck(); }

FirebaseAnalyticsSim& FirebaseAnalyticsSim::Current() { return Engine::Current().Service<FirebaseAnalyticsSim>(); }

std::optional<std::string> FirebaseAnalyticsSim::CheckEventName(std::string_view name) { return detail::CheckName(name); }
std::optional<std::string> FirebaseAnalyticsSim::CheckParameterName(std::string_view name) {
    return detail::CheckName(name);
}

void FirebaseAnalyticsSim::Warn(const std::string& text) const {
    const FirebaseLogLevel level = logLevel_.load();
    if (level == FirebaseLogLevel::Error || level == FirebaseLogLevel::Assert) return;
    Log::Warning(text);
}

void FirebaseAnalyticsSim::LogEvent(std::string_view name) { LogEvent(name, {}); }

// A bad event name drops the whole event, whereas a bad parameter drops just itself. An event
// whose parameters were all rejected is still delivered, with an empty list.
void FirebaseAnalyticsSim::LogEvent(std::string_view name, std::vector<AnalyticsParam> params) {
    if (auto reason = CheckEventName(name)) {
        Warn("Firebase Analytics: event " + detail::Quoted(name) + " dropped: " + *reason);
        return;
    }
    AnalyticsEvent event{"firebase", std::string(name), {}};
    std::size_t overflow = 0;
    for (auto& param : params) {
        std::optional<std::string> reason = CheckParameterName(param.name);
        if (!reason && param.IsText() && param.Text().size() > kMaxTextValueLength)
            reason = "text value is longer than 100 characters";
        // IsText() is tested first because Number() throws when the variant holds a string.
        if (!reason && !param.IsText() && !std::isfinite(param.Number())) reason = "number is not finite";
        if (reason) {
            Warn("Firebase Analytics: parameter " + detail::Quoted(param.name) + " of event " + detail::Quoted(name) +
                 " dropped: " + *reason);
            continue;
        }
        // Comes after the validity checks, so rejected parameters take up no place. Of 30
        // parameters with 3 invalid, 27 are valid: the first 25 are kept and overflow ends at 2,
        // reported in one warning.
        if (event.params.size() == kMaxParameters) {
            ++overflow;
            continue;
        }
        event.params.push_back(std::move(param));
    }
    if (overflow > 0)
        Warn("Firebase Analytics: event " + detail::Quoted(name) + " has more than 25 parameters; " +
             std::to_string(overflow) + " after the first 25 dropped");
    sink_.Deliver(event);
}

std::shared_ptr<FirebaseAnalyticsSim::DependencyCheck> FirebaseAnalyticsSim::CheckAndFixDependenciesAsync(
    Continuation continuation) {
    std::lock_guard lock(checkMutex_);
    // Assigning to a joinable std::thread would end the process, so the earlier check is joined
    // first, even if it has finished. The mutex is held during the join, so a continuation must
    // not start or wait for a check itself.
    if (checkThread_.joinable()) checkThread_.join();
    auto check = std::make_shared<DependencyCheck>();
    // Read once here, so a later SetDependencyOutcome affects the next check and not this one.
    const FirebaseDependencyStatus outcome = outcome_.load();
    // The lambda shares ownership of the check, so the caller may drop the returned pointer while
    // the thread is running.
    checkThread_ = std::thread([check, outcome, continuation = std::move(continuation)] {
        // The status is written before the release store; a reader that sees IsDone() through its
        // acquire load therefore also sees the status. Done does not mean that the continuation
        // has finished: WaitForDependencyCheck covers that.
        check->status_ = outcome;
        check->done_.store(true, std::memory_order_release);
        if (!continuation) return;
        // Like a faulted task continuation: reported, never fatal.
        try {
            // An exception leaving a thread's function would end the process, so both handlers log
            // it and let the thread finish.
            continuation(outcome);
        } catch (const std::exception& e) {
            Log::Error(std::string("Firebase dependency check continuation failed: ") + e.what());
        } catch (...) {
            Log::Error("Firebase dependency check continuation failed");
        }
    });
    return check;
}

void FirebaseAnalyticsSim::SetDependencyOutcome(FirebaseDependencyStatus status) { outcome_.store(status); }

void FirebaseAnalyticsSim::WaitForDependencyCheck() {
    std::lock_guard lock(checkMutex_);
    if (checkThread_.joinable()) checkThread_.join();
}

FirebaseAnalyticsSim::App FirebaseAnalyticsSim::DefaultApp() {
    // Repeated calls just set the flag again, and each returns a fresh App value.
    appCreated_.store(true);
    return App{};
}

}  // namespace platform
