#pragma once
// One AppLovin account: its label and its SDK key (a secret: never logged).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace ads {

struct ApplovinSDKProperties {
    std::string AccountName;
    std::string sdkKey;

    static void Describe(platform::TypeBuilder<ApplovinSDKProperties>& t);
};

}  // namespace ads
