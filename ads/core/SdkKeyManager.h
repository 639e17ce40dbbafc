#pragma once
// The AppLovin SDK key store: the accounts of the build configuration and the
// packed asset "ApplovinSdkKey" the MAX adapter reads its key from.
#include <memory>
#include <string>
#include <vector>

#include "ads/core/ApplovinSDKProperties.h"
#include "ads/core/SdkKeyScriptable.h"

namespace ads {

class SdkKeyManager {
public:
    // The in-house account and three further accounts of the current
    // engine's configuration.
    static const std::vector<ApplovinSDKProperties>& Sdk_Keys();
    // The packed asset "ApplovinSdkKey"; nullptr (with an error line that
    // names the resource only) when it cannot be loaded.
    static std::shared_ptr<SdkKeyScriptable> GetSdkObject();
    // The first account whose label or key equals `StringToMatch`; nullptr
    // when none does. For the tooling that fills the asset.
    static const ApplovinSDKProperties* GetSDKProperty(const std::string& StringToMatch);

    static constexpr const char* kResourceName = "ApplovinSdkKey";
};

}  // namespace ads
