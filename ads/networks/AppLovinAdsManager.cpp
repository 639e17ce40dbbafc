#include "ads/networks/AppLovinAdsManager.h"
#include "platform/core/Reflection.h"

#include "ads/core/AddsCalling.h"
#include "ads/core/ZebTimer.h"

namespace ads {

void AppLovinAdsManager::Awake() {
    Accessor::Register(_Instance, this);
}

void AppLovinAdsManager::LoadAds() {
    if (reload_) StopRoutine(reload_);
    reload_ = StartRoutine(ReloadRoutine());
}

platform::Routine AppLovinAdsManager::ReloadRoutine() {
    if (ZebTimer* timer = ZebTimer::Instance()) timer->IsAdPlaying = false;
    co_await platform::NextFrame();
    if (AddsCalling* calling = AddsCalling::Instance()) calling->CanShowAppOpen = true;
}

TAVREL_REGISTER_COMPONENT(AppLovinAdsManager)

}  // namespace ads
