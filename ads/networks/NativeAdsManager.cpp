/*
 * Hides in-house views that appear late, polling once a frame while either check flag is set.
 * Other code sets the flags and then calls Reset, which only starts the timer that clears both.
 * Update clears a flag earlier, as soon as it has hidden that flag's view.
 */
#include "ads/networks/NativeAdsManager.h"
#include "platform/core/Reflection.h"

#include "ads/core/Adds.h"
#include "ads/inhouse/IH_AdsManager.h"

namespace ads {

void NativeAdsManager::Awake() { Accessor::Register(_Instance, this); }

void NativeAdsManager::Update() {
    if (!CheckBanner && !CheckNative) return;
    IH_AdsManager* registry = IH_AdsManager::Instance();
    // Without a registry the flags stay set, so the next frame tries again.
    if (!registry) return;
    if (CheckBanner) {
        const Adds* adds = Adds::Instance();
        const CrossPromoController* slot = registry->SmartBanner.Get();
        const platform::SceneObject* window = slot ? slot->PromoWindow.Get() : nullptr;
        if (adds && adds->Banner == Adds::BannerType::None && window && window->ActiveInHierarchy()) {
            registry->HideInHouseAd(registry->SmartBanner);
            CheckBanner = false;
        }
    }
    if (CheckNative) {
        const CrossPromoController* slot = registry->Native.Get();
        const platform::SceneObject* window = slot ? slot->PromoWindow.Get() : nullptr;
        if (slot && ((window && window->ActiveInHierarchy()) || slot->IsShowing)) {
            registry->HideInHouseAd(registry->Native);
            CheckNative = false;
        }
    }
}

void NativeAdsManager::Reset() {
    // Stopping the earlier timer keeps it from cutting a newer watch short: with Resets at 0 s and
    // 3 s the checks end at 8 s, not 5 s.
    if (co) StopRoutine(co);
    co = StartRoutine(ResetRoutine());
}

platform::Routine NativeAdsManager::ResetRoutine() {
    co_await platform::RealSeconds(kWatchSeconds);
    CheckBanner = false;
    CheckNative = false;
}

void NativeAdsManager::Describe(platform::TypeBuilder<NativeAdsManager>& t) {
    t.Field("CheckBanner", &NativeAdsManager::CheckBanner);
    t.Field("CheckNative", &NativeAdsManager::CheckNative);
    t.Field("CanShowBanner", &NativeAdsManager::CanShowBanner);
    t.Method("Reset", &NativeAdsManager::Reset);
}

TAVREL_REGISTER_COMPONENT(NativeAdsManager)

}  // namespace ads
