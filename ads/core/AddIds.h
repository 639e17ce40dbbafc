#pragma once
// The ad identifiers, keys and build settings: static fields whose values
// belong to the engine (platform::PerEngine), filled from the engine's build
// configuration (AdsConfig, assets/config/ads.json) when the ad services are
// installed (InstallAdsServices). The remote ad-ids file (AdsProvider)
// overrides the six network identifiers for the run.
//
// KeyPass and TenjinSdkId are secrets: never logged.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/PerEngine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {
class Engine;
}

namespace ads {

class AddIds : public platform::Component {
public:
    template <platform::FieldName Name>
    using Text = platform::PerEngine<std::string, Name>;
    template <platform::FieldName Name>
    using Number = platform::PerEngine<int, Name>;

    // MAX ad unit identifiers, 16 lower-case hexadecimal digits each.
    static inline Text<"AddIds::AppLovinInterstitialId"> AppLovinInterstitialId;
    static inline Text<"AddIds::AppLovinRVId"> AppLovinRVId;
    static inline Text<"AddIds::AppLovinBannerId"> AppLovinBannerId;    // single banner, or the left one of the dual layout
    static inline Text<"AddIds::AppLovinBanner2Id"> AppLovinBanner2Id;  // right banner of the dual layout
    static inline Text<"AddIds::AppLovinNativeBannerId"> AppLovinNativeBannerId;  // the medium rectangle
    // LevelPlay app key, 9 lower-case hexadecimal digits.
    static inline Text<"AddIds::LevelPlayAppkey"> LevelPlayAppkey;
    // Build settings (read by nothing at run time).
    static inline Text<"AddIds::AppName"> AppName;
    static inline Text<"AddIds::Package"> Package;
    static inline Text<"AddIds::Version"> Version;
    static inline Number<"AddIds::Bundle"> Bundle;
    static inline Text<"AddIds::KeyPass"> KeyPass;
    // <asset root>/1Keystore/<keystore file>.
    static inline Text<"AddIds::KeyPath"> KeyPath;
    static inline Text<"AddIds::AppleAppID"> AppleAppID;
    // Address of the remote ad-ids file; empty = no download.
    static inline Text<"AddIds::JsonLink"> JsonLink;
    // Not read at run time (the skipping uses Adds::AdsMissCount).
    static inline Number<"AddIds::AdsMissCount"> AdsMissCount;
    // Tenjin API key, 32 capital letters and digits.
    static inline Text<"AddIds::TenjinSdkId"> TenjinSdkId;

    // Fills the fields of `engine` from its configuration (the AdsConfig
    // service): at installation, and again when a tool or test changed it.
    static void Reload(platform::Engine& engine);
    // The same for the current engine.
    static void Reload();

    static void Describe(platform::TypeBuilder<AddIds>&) {}
};

}  // namespace ads
