#pragma once
// Phone or tablet, from the current device's screen (platform::Device).
#include <cstdint>

namespace ads {

enum class ENUM_Device_Type : std::int32_t { Tablet = 0, Phone = 1, other = 2 };

class DeviceTypeChecker {
public:
    // Phone when the screen diagonal (inches, from pixels and dpi) is at most
    // 6.5, or when the longer side over the shorter one in whole numbers is
    // above 1; otherwise Tablet. `other` when no device or no usable screen
    // figures are known.
    static ENUM_Device_Type GetDeviceType();
    static ENUM_Device_Type GetDeviceType(int widthPx, int heightPx, float dpi);
};

}  // namespace ads
