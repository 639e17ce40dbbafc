#pragma once
// A stored asset holding the AppLovin SDK key the MAX adapter initialises
// with. Loaded by name from <assets>/resources/<name>.json (falling back to
// <assets>/config/<name>.json): {"ApplovinSdkKey": "<key>"}. The key is a
// secret: load errors name the file and the field, never the value.
#include <memory>
#include <string>

#include "platform/core/Assets.h"

namespace ads {

class SdkKeyScriptable final : public platform::Asset {
public:
    std::string ApplovinSdkKey;

    // The registered loader; nullptr and `error` on failure.
    static std::shared_ptr<SdkKeyScriptable> LoadByName(const std::string& name, std::string& error);
};

}  // namespace ads
