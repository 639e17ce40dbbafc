/*
 * Collects the in-house slots that are set in the scene and acts on them singly or all together.
 * Waking registers the component and fills the list; showing and hiding take one slot reference
 * and do nothing when it is empty. Destroying works on the list, so a slot assigned after the last
 * refill is not touched by it.
 */
#include "ads/inhouse/IH_AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ads {

void IH_AdsManager::Awake() {
    Accessor::Register(_Instance, this);
    // A later duplicate fills its own list too; it just does not become Instance.
    GetAllCrossPromoInToList();
}

void IH_AdsManager::GetAllCrossPromoInToList() {
    promoControllers.clear();
    for (Slot* slot : {&Big, &Native, &TopBanner, &SmartBanner, &InHouseAd, &Icon})
        if (slot->Get()) promoControllers.push_back(*slot);
}

void IH_AdsManager::DestroyCrossPromo() {
    // The list is moved to a local first, so code that runs during an immediate destroy finds the
    // member list empty and cannot change the one being walked.
    const std::vector<Slot> slots = std::move(promoControllers);
    promoControllers.clear();
    // A slot whose object went with an earlier one reads as unset.
    for (const Slot& slot : slots)
        if (CrossPromoController* controller = slot.Get()) platform::DestroyImmediate(&controller->GetSceneObject());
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
