/*
 * Shows and hides the native-ad views together with the screen that carries this component. It
 * keeps no state of its own: both methods do nothing when AddsCalling is missing or ads are off,
 * and otherwise act on the shared managers that exist. OnDisable also leaves the two check flags
 * set in NativeAdsManager, which then catches views that turn up late.
 */
#include "ads/networks/NativeAdsController.h"
#include "platform/core/Reflection.h"

#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/NativeAdsManager.h"

namespace ads {
namespace {
bool BannerKindNone() {
    const Adds* adds = Adds::Instance();
    return adds && adds->Banner == Adds::BannerType::None;
}
}  // namespace

void NativeAdsController::OnEnable() {
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling || calling->AdsSwitchedOff()) return;
    calling->CanShowNativeAd = true;
    if (NativeAdsManager* watcher = NativeAdsManager::Instance()) {
        // A watch left from an earlier screen would hide the views shown below, so both checks are
        // cleared first.
        watcher->CheckBanner = false;
        watcher->CheckNative = false;
    }
    if (AppLovinAdsManager* max = AppLovinAdsManager::Instance()) max->ShowNativeBanner();
    if (BannerKindNone())
        if (IH_AdsManager* registry = IH_AdsManager::Instance()) registry->ShowInHouseAd(registry->SmartBanner);
}

void NativeAdsController::OnDisable() {
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling || calling->AdsSwitchedOff()) return;
    calling->CanShowNativeAd = false;
    NativeAdsManager* watcher = NativeAdsManager::Instance();
    if (watcher) {
        watcher->CheckBanner = true;
        watcher->CheckNative = true;
    }
    calling->HideNativeBanner();
    if (BannerKindNone())
        if (IH_AdsManager* registry = IH_AdsManager::Instance()) registry->HideInHouseAd(registry->SmartBanner);
    // Reset only times the watch, so the checks must already be set above; the 5 seconds start
    // after the hide calls.
    if (watcher) watcher->Reset();
}

TAVREL_REGISTER_COMPONENT(NativeAdsController)

}  // namespace ads
