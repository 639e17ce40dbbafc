#pragma once
// Looks up the player's country once per start (2 s of real time after it
// first runs): the public IP address from an IP-echo service, then the
// country from a geolocation service, both addresses from the configuration.
// Stores "IsRussia" (integer preference) = 1 when the country answered is
// exactly "Russia", 0 after any other answer; a failed lookup logs its error
// line and keeps the stored value. Both requests are released on every path,
// also when the routine is stopped while waiting.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"

namespace ads {

class GetRegion : public platform::Component {
public:
    struct IpApiData {
        std::string country_name;
        // Reads a JSON object by field name; a missing field stays empty.
        // Returns false (data untouched) when the text is not a JSON object.
        static bool CreateFromJSON(const std::string& jsonString, IpApiData& out);
        static IpApiData CreateFromJSON(const std::string& jsonString);
    };

    void Start() override { StartRoutine(SetCountry()); }
    platform::Routine SetCountry();

    static void Describe(platform::TypeBuilder<GetRegion>&) {}
};

}  // namespace ads
