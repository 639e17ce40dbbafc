/*
 * Copies the values of the AdsConfig service into the static AddIds fields, one set per engine.
 */
#include "ads/core/AddIds.h"
#include "platform/core/Reflection.h"

#include "ads/core/AdsConfig.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"

namespace ads {

// Writes through In(engine), so an engine other than the current one can be filled. Each
// assignment replaces the present value, including an identifier overridden since the last call.
void AddIds::Reload(platform::Engine& engine) {
    const AdsConfig& c = engine.Service<AdsConfig>();
    AppLovinInterstitialId.In(engine) = c.AppLovinInterstitialId;
    AppLovinRVId.In(engine) = c.AppLovinRVId;
    AppLovinBannerId.In(engine) = c.AppLovinBannerId;
    AppLovinBanner2Id.In(engine) = c.AppLovinBanner2Id;
    AppLovinNativeBannerId.In(engine) = c.AppLovinNativeBannerId;
    LevelPlayAppkey.In(engine) = c.LevelPlayAppkey;
    AppName.In(engine) = c.AppName;
    Package.In(engine) = c.Package;
    Version.In(engine) = c.Version;
    Bundle.In(engine) = c.Bundle;
    KeyPass.In(engine) = c.KeyPass;
    // The one value that is composed: root "assets" and file "a.keystore" give
    // "assets/1Keystore/a.keystore".
    KeyPath.In(engine) = platform::Assets::Root() + "/1Keystore/" + c.KeystoreFile;
    AppleAppID.In(engine) = c.AppleAppID;
    JsonLink.In(engine) = c.JsonLink;
    AdsMissCount.In(engine) = c.AdsMissCount;
    TenjinSdkId.In(engine) = c.TenjinSdkId;
}

void AddIds::Reload() { Reload(platform::Engine::Current()); }

TAVREL_REGISTER_COMPONENT(AddIds)

}  // namespace ads
