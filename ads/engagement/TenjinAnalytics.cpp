/*
 * Obtains and connects the attribution client in a routine begun by Start, and passes screen
 * events to it from then on.
 */
#include "ads/engagement/TenjinAnalytics.h"
#include "platform/core/Reflection.h"

#include "ads/core/AddIds.h"
#include "ads/engagement/EventNameFilter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"

namespace ads {

TenjinAnalytics::TenjinAnalytics() = default;
TenjinAnalytics::~TenjinAnalytics() = default;

void TenjinAnalytics::Awake() {
    if (!Accessor::Register(_Instance, this))
        platform::Log::Info("Double TenjinAnalytics Instance" + GetSceneObject().GetName());
}

void TenjinAnalytics::Start() { StartRoutine(StartUp()); }

platform::Routine TenjinAnalytics::StartUp() {
    co_await platform::Seconds(0.1);
    tenjin = platform::TenjinSim::GetInstance(AddIds::TenjinSdkId);
    // Without a client the routine ends here and tenjin stays null, which LogScreen tolerates.
    if (!tenjin) co_return;
    tenjin->SetAppStoreType(platform::TenjinAppStore::GooglePlay);
    tenjin->Connect();
}

std::string TenjinAnalytics::Filter(std::string_view str) { return detail::FilterEventName(str); }

void TenjinAnalytics::LogScreen(std::string_view str) {
    platform::Log::Info(Filter(str));
    // Until StartUp has passed its wait, tenjin is null: the name is printed but the event is
    // dropped, not queued for later.
    if (tenjin) tenjin->SendEvent(str);
}

TAVREL_REGISTER_COMPONENT(TenjinAnalytics)

}  // namespace ads
