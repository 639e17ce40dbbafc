/*
 * Starts the Firebase dependency check when the component starts, and logs screen events under
 * their cleaned names. LogScreen does not wait for the check, whose answer only decides between
 * creating the default app and logging an error.
 */
#include "ads/engagement/ZebAnalytics.h"
#include "platform/core/Reflection.h"

#include "ads/engagement/EventNameFilter.h"
#include "platform/core/Log.h"

namespace ads {

ZebAnalytics::ZebAnalytics() = default;
ZebAnalytics::~ZebAnalytics() = default;

void ZebAnalytics::Awake() {
    Accessor::Register(_Instance, this);
}

void ZebAnalytics::Start() { StartRoutine(StartUp()); }

platform::Routine ZebAnalytics::StartUp() {
    InitCrashlytics();
    co_await platform::NextFrame();
}

platform::FirebaseAnalyticsSim* ZebAnalytics::Firebase() const {
    return &platform::FirebaseAnalyticsSim::Current();
}

void ZebAnalytics::InitCrashlytics() {
    // The callback captures this service pointer, not the component, so it never reaches into a
    // ZebAnalytics that may be gone when the answer arrives; the service itself must still exist
    // then.
    platform::FirebaseAnalyticsSim* firebase = Firebase();
    if (!firebase) return;
    // The continuation runs on the check's thread; it touches only the
    // service (safe from there) and the log.
    firebase->CheckAndFixDependenciesAsync([firebase](platform::FirebaseDependencyStatus status) {
        if (status == platform::FirebaseDependencyStatus::Available) {
            firebase->DefaultApp();
        } else {
            platform::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                                 platform::FirebaseDependencyStatusName(status));
        }
    });
    firebase->SetLogLevel(platform::FirebaseLogLevel::Debug);
}

std::string ZebAnalytics::Filter(std::string_view str) { return detail::FilterEventName(str); }

void ZebAnalytics::LogScreen(std::string_view str) {
    const std::string name = Filter(str);
    platform::Log::Info(name);
    // The cleaned name goes to the service as well as the log, unlike TenjinAnalytics::LogScreen,
    // which sends the raw text.
    if (platform::FirebaseAnalyticsSim* firebase = Firebase()) firebase->LogEvent(name);
}

void ZebAnalytics::Describe(platform::TypeBuilder<ZebAnalytics>&) {}

TAVREL_REGISTER_COMPONENT(ZebAnalytics)

}  // namespace ads
