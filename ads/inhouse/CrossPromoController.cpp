#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/Reflection.h"

namespace ads {

void CrossPromoController::ShowAd() {
    if (PromoWindow) PromoWindow->SetActive(true);
    IsShowing = true;
}

void CrossPromoController::HideInhouseAd() {
    if (PromoWindow) PromoWindow->SetActive(false);
    IsShowing = false;
}

void CrossPromoController::Describe(platform::TypeBuilder<CrossPromoController>& t) {
    t.Field("PromoWindow", &CrossPromoController::PromoWindow);
    t.Method("ShowAd", &CrossPromoController::ShowAd);
    t.Method("HideInhouseAd", &CrossPromoController::HideInhouseAd);
}

TAVREL_REGISTER_COMPONENT(CrossPromoController)

}  // namespace ads
