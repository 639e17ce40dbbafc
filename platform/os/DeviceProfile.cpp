/*
 * Translates the two device enums to the names used in a profile and back. Each parser walks its
 * enum's values and compares the input with what the matching name function returns, so every
 * spelling is written once and both directions agree. Matching is exact, including case.
 */
#include "platform/os/DeviceProfile.h"

namespace platform {

const char* ScreenOrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight: return "LandscapeRight";
        case ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

std::optional<ScreenOrientation> ParseScreenOrientation(std::string_view name) {
    // A new enumerator belongs in this list as well as in the switch; otherwise its name prints
    // but does not parse.
    for (auto o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown, ScreenOrientation::LandscapeLeft,
                   ScreenOrientation::LandscapeRight, ScreenOrientation::AutoRotation})
        if (name == ScreenOrientationName(o)) return o;
    return std::nullopt;
}

const char* NetworkAccessName(NetworkAccess reachability) {
    switch (reachability) {
        case NetworkAccess::NotReachable: return "none";
        case NetworkAccess::ReachableViaCarrierDataNetwork: return "carrier";
        case NetworkAccess::ReachableViaLocalAreaNetwork: return "wifi";
    }
    return "?";
}

std::optional<NetworkAccess> ParseNetworkAccess(std::string_view name) {
    for (auto r : {NetworkAccess::NotReachable, NetworkAccess::ReachableViaCarrierDataNetwork,
                   NetworkAccess::ReachableViaLocalAreaNetwork})
        if (name == NetworkAccessName(r)) return r;
    return std::nullopt;
}

}  // namespace platform
