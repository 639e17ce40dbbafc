/*
 * Forwards a tap on a hide button to the shared handler, together with the slot number kept in
 * RefNo.
 */
#include "ads/banner/HideBannerBtnController.h"
#include "platform/core/Reflection.h"

#include "ads/banner/HideBannerHandler.h"

namespace ads {

void HideBannerBtnController::HideBannerBtn() {
    HideBannerHandler* handler = HideBannerHandler::Instance();
    if (!handler) return;
    // ResetBanner picks the slot from refNo, so it has to be written before the handler acts.
    handler->refNo = RefNo;
    handler->HideBannerBtn();
}

void HideBannerBtnController::Describe(platform::TypeBuilder<HideBannerBtnController>& t) {
    t.Field("RefNo", &HideBannerBtnController::RefNo);
    t.Method("HideBannerBtn", &HideBannerBtnController::HideBannerBtn);
}

TAVREL_REGISTER_COMPONENT(HideBannerBtnController)

}  // namespace ads
