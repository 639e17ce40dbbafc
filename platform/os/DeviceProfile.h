#pragma once
// The simulated phone: what the operating system reports about the device.
// Loaded from assets/config/device.json; changeable by tests through Device.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

enum class NetworkAccess { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Sleep timeout values besides a number of seconds.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

// Names as written in device.json: "Portrait", "PortraitUpsideDown",
// "LandscapeLeft", "LandscapeRight", "AutoRotation".
const char* ScreenOrientationName(ScreenOrientation orientation);
std::optional<ScreenOrientation> ParseScreenOrientation(std::string_view name);
// "none", "carrier", "wifi".
const char* NetworkAccessName(NetworkAccess reachability);
std::optional<NetworkAccess> ParseNetworkAccess(std::string_view name);

struct DeviceProfile {
    std::string platform = "Android";
    int memoryMb = 3072;       // system memory in megabytes, >= 0
    int screenWidth = 2340;    // pixels, as currently presented (depends on orientation)
    int screenHeight = 1080;   // pixels
    float dpi = 420.0f;        // dots per inch, > 0
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = kSleepSystemSetting;  // seconds, or kSleepNever / kSleepSystemSetting
    std::vector<std::string> installedApps;  // package identifiers
    NetworkAccess reachability = NetworkAccess::ReachableViaLocalAreaNetwork;
};

}  // namespace platform
