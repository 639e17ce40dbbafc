#pragma once
// Screen and banner measures the two adapters hand to the banner-hiding flow.
namespace ads::detail {

// The screen's density scale (dots per inch / 160), as the SDKs report it.
float ScreenDensity();
// The height, in density-independent units, of an adaptive banner of
// `width` units: the standard strip height of the device class.
int AdaptiveBannerHeight(int width, bool tablet);

}  // namespace ads::detail
