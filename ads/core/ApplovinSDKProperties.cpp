/*
 * Describes the two members of an account record to the platform's reflection by name and
 * registers the type.
 */
#include "ads/core/ApplovinSDKProperties.h"
#include "platform/core/Reflection.h"

namespace ads {

void ApplovinSDKProperties::Describe(platform::TypeBuilder<ApplovinSDKProperties>& t) {
    t.Field("AccountName", &ApplovinSDKProperties::AccountName);
    t.Field("sdkKey", &ApplovinSDKProperties::sdkKey);
}

TAVREL_REGISTER_RECORD(ApplovinSDKProperties)

}  // namespace ads
