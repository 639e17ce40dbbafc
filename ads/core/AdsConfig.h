#pragma once
// The ad framework's build configuration: ad unit identifiers, keys, remote
// addresses and build settings, read from <assets>/config/ads.json.
//
// Nothing here is a literal in code; every value comes from the file. Secrets
// (the keystore password, the SDK keys) are held for the framework and are
// never written to the log, also not in error lines (which name fields only).
//
// The configuration of a run is a service of its engine, created with the ad
// services (InstallAdsServices, ads/core/AdsServices.h): a missing or broken
// file gives empty values and an error line. Current() is the current
// engine's; a tool or test changes it through Engine::Service<AdsConfig>().
#include <string>
#include <vector>

#include "ads/core/ApplovinSDKProperties.h"

namespace ads {

struct AdsConfig {
    // Ad identifiers ("ids").
    std::string AppLovinInterstitialId;
    std::string AppLovinRVId;
    std::string AppLovinBannerId;
    std::string AppLovinBanner2Id;
    std::string AppLovinNativeBannerId;
    std::string LevelPlayAppkey;
    std::string TenjinSdkId;
    // Address of the remote ad-ids file; "{assets}" stands for the asset root
    // folder, so a file:// address can point at a file packed with the app.
    // Empty = no download.
    std::string JsonLink;
    int AdsMissCount = 0;

    // Build settings ("build"); nothing at run time decides from them.
    std::string AppName;
    std::string Package;
    std::string Version;
    int Bundle = 0;
    std::string KeyPass;
    std::string KeystoreFile;  // file name inside <asset root>/1Keystore
    std::string AppleAppID;

    // The AdMob test application identifier the facade compares against.
    std::string admobTestAppId;
    // Store details page, without query ("https://.../store/apps/details").
    std::string storeDetailsUrl;
    // Region lookup: the IP-echo service (root address) and the geolocation
    // service base (the lookup adds "/<ip>/json/").
    std::string ipEchoUrl;
    std::string geoLookupUrl;

    // AppLovin accounts and their SDK keys, in file order.
    std::vector<ApplovinSDKProperties> sdkKeys;

    // The current engine's configuration; throws MissingServiceError when
    // the ad services were not installed.
    static const AdsConfig& Current();
    // The file at `path`, or empty values and an error line naming the file
    // when it cannot be read or parsed.
    static AdsConfig LoadOrEmpty(const std::string& path);
    // <assets>/config/ads.json
    static std::string DefaultPath();
    // Reads a config file. Returns false and fills `error` (field names and
    // reasons, never values) when the file cannot be read or parsed; fields
    // that were readable are still filled.
    static bool LoadFile(const std::string& path, AdsConfig& out, std::string& error);
    static bool LoadText(const std::string& text, AdsConfig& out, std::string& error);
};

}  // namespace ads
