/*
 * Classifies a screen by its diagonal in inches and its side ratio; the overload without arguments
 * feeds in the current device's figures.
 */
#include "ads/core/DeviceTypeChecker.h"

#include <algorithm>
#include <cmath>

#include "platform/os/Device.h"

namespace ads {

ENUM_Device_Type DeviceTypeChecker::GetDeviceType(int widthPx, int heightPx, float dpi) {
    // Written as !(dpi > 0) so that NaN is rejected too; the size tests keep the division by the
    // shorter side from dividing by zero.
    if (widthPx <= 0 || heightPx <= 0 || !(dpi > 0.0f)) return ENUM_Device_Type::other;
    const double w = widthPx / static_cast<double>(dpi);
    const double h = heightPx / static_cast<double>(dpi);
    const double diagonal = std::sqrt(w * w + h * h);
    // Integer division drops the fraction: 2400 by 1080 gives 2, hence Phone, while 1920 by 1080
    // gives 1 and leaves the choice to the diagonal.
    const int ratio = std::max(widthPx, heightPx) / std::min(widthPx, heightPx);
    if (diagonal <= 6.5 || ratio > 1) return ENUM_Device_Type::Phone;
    return ENUM_Device_Type::Tablet;
}

ENUM_Device_Type DeviceTypeChecker::GetDeviceType() {
    const platform::Device& device = platform::Device::Current();
    return GetDeviceType(device.ScreenWidth(), device.ScreenHeight(), device.Dpi());
}

}  // namespace ads
