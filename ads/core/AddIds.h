#pragma once
// The ad identifiers, keys and build settings: static fields, taken from the
// build configuration (AdsConfig, assets/config/ads.json) when the class is
// first used (EnsureLoaded; every framework component calls it when created).
// The remote ad-ids file (AdsProvider) overrides the six network identifiers
// for the run.
//
// KeyPass and TenjinSdkId are secrets: never logged.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace ads {

class AddIds : public platform::Component {
public:
    // MAX ad unit identifiers, 16 lower-case hexadecimal digits each.
    static inline std::string AppLovinInterstitialId;
    static inline std::string AppLovinRVId;
    static inline std::string AppLovinBannerId;   // single banner, or the left one of the dual layout
    static inline std::string AppLovinBanner2Id;  // right banner of the dual layout
    static inline std::string AppLovinNativeBannerId;  // the medium rectangle
    // LevelPlay app key, 9 lower-case hexadecimal digits.
    static inline std::string LevelPlayAppkey;
    // Build settings (read by nothing at run time).
    static inline std::string AppName;
    static inline std::string Package;
    static inline std::string Version;
    static inline int Bundle = 0;
    static inline std::string KeyPass;
    // <asset root>/1Keystore/<keystore file>, assembled when first used.
    static inline std::string KeyPath;
    static inline std::string AppleAppID;
    // Address of the remote ad-ids file; empty = no download.
    static inline std::string JsonLink;
    // Not read at run time (the skipping uses Adds::AdsMissCount).
    static inline int AdsMissCount = 0;
    // Tenjin API key, 32 capital letters and digits.
    static inline std::string TenjinSdkId;

    // Fills the fields from AdsConfig::Current() the first time it is called.
    static void EnsureLoaded();
    // Fills the fields from the current configuration again (a new run in
    // the same process: tests, tools).
    static void Reload();

    void Awake() override { EnsureLoaded(); }
    static void Describe(platform::TypeBuilder<AddIds>&) {}

private:
    static inline bool loaded_ = false;
};

}  // namespace ads
