#include "ads/core/AddIds.h"
#include "platform/core/Reflection.h"

#include "ads/core/AdsConfig.h"
#include "platform/core/Assets.h"

namespace ads {

void AddIds::EnsureLoaded() {
    if (!loaded_) Reload();
}

void AddIds::Reload() {
    loaded_ = true;
    const AdsConfig& c = AdsConfig::Current();
    AppLovinInterstitialId = c.AppLovinInterstitialId;
    AppLovinRVId = c.AppLovinRVId;
    AppLovinBannerId = c.AppLovinBannerId;
    AppLovinBanner2Id = c.AppLovinBanner2Id;
    AppLovinNativeBannerId = c.AppLovinNativeBannerId;
    LevelPlayAppkey = c.LevelPlayAppkey;
    AppName = c.AppName;
    Package = c.Package;
    Version = c.Version;
    Bundle = c.Bundle;
    KeyPass = c.KeyPass;
    KeyPath = platform::Assets::Root() + "/1Keystore/" + c.KeystoreFile;
    AppleAppID = c.AppleAppID;
    JsonLink = c.JsonLink;
    AdsMissCount = c.AdsMissCount;
    TenjinSdkId = c.TenjinSdkId;
}

TAVREL_REGISTER_COMPONENT(AddIds)

}  // namespace ads
