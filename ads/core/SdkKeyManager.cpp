/*
 * Gives access to the configured SDK accounts and to the packed key asset, which are separate
 * sources: the account lookup does not read the asset.
 */
#include "ads/core/SdkKeyManager.h"

#include "ads/core/AdsConfig.h"
#include "platform/core/Log.h"

namespace ads {

const std::vector<ApplovinSDKProperties>& SdkKeyManager::Sdk_Keys() {
    return AdsConfig::Current().sdkKeys;
}

std::shared_ptr<SdkKeyScriptable> SdkKeyManager::GetSdkObject() {
    std::string error;
    auto asset = platform::Assets::Load<SdkKeyScriptable>(kResourceName, error);
    if (!asset) platform::Log::Error(std::string("Cannot load the resource ") + kResourceName + ": " + error);
    return asset;
}

// The result points into the configuration's own list, so it must not be kept beyond a change to
// that list.
const ApplovinSDKProperties* SdkKeyManager::GetSDKProperty(const std::string& StringToMatch) {
    for (const auto& p : Sdk_Keys()) {
        if (p.AccountName == StringToMatch || p.sdkKey == StringToMatch) return &p;
    }
    return nullptr;
}

}  // namespace ads
