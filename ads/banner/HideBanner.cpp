/*
 * Suppresses banners by two routes for as long as the component is enabled: the native ads
 * manager's CanShowBanner flag and the facade's hide and show calls. OnEnable hides once directly,
 * then starts a routine that repeats the call. The handle kept in repeat_ lets OnDisable cancel
 * that routine when it lifts the suppression.
 */
#include "ads/banner/HideBanner.h"
#include "platform/core/Reflection.h"

#include "ads/core/AddsCalling.h"
#include "ads/networks/NativeAdsManager.h"

namespace ads {

void HideBanner::OnEnable() {
    try {
        if (NativeAdsManager* native = NativeAdsManager::Instance()) native->CanShowBanner = false;
        AddsCalling* calling = AddsCalling::Instance();
        if (!calling) return;
        calling->HideBanner();
        // An older routine is stopped first, because assigning repeat_ below would lose the handle
        // needed to cancel it.
        StopHiding();
        platform::Ref<AddsCalling> facade = calling;
        repeat_ = StartRoutine(calling->RunFunctionForDuration(
            [facade] {
                if (AddsCalling* c = facade.Get()) c->HideBanner();
            },
            kRepeatSeconds, kRepeatEvery));
    } catch (...) {
        // Banner suppression is best effort; the screen works without it.
    }
}

void HideBanner::OnDisable() {
    try {
        if (NativeAdsManager* native = NativeAdsManager::Instance()) native->CanShowBanner = true;
        if (AddsCalling* calling = AddsCalling::Instance()) calling->ShowBanner();
        StopHiding();
    } catch (...) {
    }
}

void HideBanner::StopHiding() {
    if (repeat_) StopRoutine(repeat_);
    // The emptied handle makes a second call do nothing.
    repeat_ = {};
}

void HideBanner::Describe(platform::TypeBuilder<HideBanner>& t) { t.Method("StopHiding", &HideBanner::StopHiding); }

TAVREL_REGISTER_COMPONENT(HideBanner)

}  // namespace ads
