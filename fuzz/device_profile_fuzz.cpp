// libFuzzer target for the device profile (outside data:
// assets/config/device.json, editable by whoever runs the simulator).
// Any input must apply or be reported, never crash, and whatever is applied
// stays within the ranges DeviceProfile documents.
// Built by the `fuzz` preset (clang): ./build-fuzz/device_profile_fuzz fuzz/corpus/device_profile_fuzz
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/os/Device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::Log::Enabled(false), true);
    (void)quiet;
    platform::Device device;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    device.LoadProfileJson(text, "fuzz.device.json");
    const platform::DeviceProfile& p = device.Profile();
    if (p.memoryMb < 0 || p.screenWidth <= 0 || p.screenHeight <= 0) std::abort();
    if (!(p.dpi > 0.0f) || !std::isfinite(p.dpi)) std::abort();
    if (p.sleepTimeout < platform::kSleepSystemSetting) std::abort();
    if (!platform::ParseScreenOrientation(platform::ScreenOrientationName(p.orientation))) std::abort();
    if (!platform::ParseNetworkAccess(platform::NetworkAccessName(p.reachability))) std::abort();
    return 0;
}
