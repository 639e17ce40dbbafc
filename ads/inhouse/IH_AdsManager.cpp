#include "ads/inhouse/IH_AdsManager.h"
#include "platform/core/Reflection.h"

namespace ads {

void IH_AdsManager::Awake() {
    Accessor::Register(_Instance, this);
}

void IH_AdsManager::ShowInHouseAd(const Slot& crossPromo) {
    if (CrossPromoController* slot = crossPromo.Get()) slot->ShowAd();
}

void IH_AdsManager::HideInHouseAd(const Slot& crossPromo) {
    if (CrossPromoController* slot = crossPromo.Get()) slot->HideInhouseAd();
}

void IH_AdsManager::Describe(platform::TypeBuilder<IH_AdsManager>& t) {
    t.Field("Big", &IH_AdsManager::Big);
    t.Field("Native", &IH_AdsManager::Native);
    t.Field("TopBanner", &IH_AdsManager::TopBanner);
    t.Field("SmartBanner", &IH_AdsManager::SmartBanner);
    t.Field("InHouseAd", &IH_AdsManager::InHouseAd);
    t.Field("Icon", &IH_AdsManager::Icon);
}

TAVREL_REGISTER_COMPONENT(IH_AdsManager)

}  // namespace ads
