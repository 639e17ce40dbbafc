/*
 * Computes the screen's density scale and the banner height per device class, with fallbacks for
 * unusable input.
 */
#include "ads/networks/BannerMetrics.h"

#include "platform/os/Device.h"
#include "platform/sdk/MediationSdkSim.h"

namespace ads::detail {
namespace {
constexpr float kBaselineDpi = 160.0f;
}

float ScreenDensity() {
    const float dpi = platform::Device::Current().Dpi();
    // 320 dpi gives 2.0; a reported 0 gives 1.0.
    return dpi > 0.0f ? dpi / kBaselineDpi : 1.0f;
}

int AdaptiveBannerHeight(int width, bool tablet) {
    if (width <= 0) return 0;
    return platform::DimensionsOf(tablet ? platform::BannerSize::Tablet : platform::BannerSize::Phone).height;
}

}  // namespace ads::detail
