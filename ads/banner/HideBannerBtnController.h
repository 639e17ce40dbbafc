#pragma once
// On each hide button: the slot it belongs to (written when the button is
// placed) and the tap entry bound to the button.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace ads {

class HideBannerBtnController : public platform::Component {
public:
    std::int32_t RefNo = 0;

    // Hands the slot to the handler and hides that banner.
    void HideBannerBtn();

    static void Describe(platform::TypeBuilder<HideBannerBtnController>& t);
};

}  // namespace ads
