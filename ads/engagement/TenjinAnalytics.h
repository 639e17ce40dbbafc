#pragma once
// Tenjin attribution for the ad framework: connects 0.1 s of game time after
// it first runs, with the key AddIds::TenjinSdkId (a secret: never logged).
// Uses the engine's Tenjin service (platform::TenjinSim).
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"
#include "platform/sdk/TenjinSim.h"

namespace ads {

class TenjinAnalytics : public platform::Component {
public:
    TenjinAnalytics();
    ~TenjinAnalytics() override;

    static TenjinAnalytics* Instance() { return _Instance.Get(); }

    // The Tenjin client, set once connected; nullptr before.
    platform::TenjinSim* tenjin = nullptr;

    void Awake() override;
    void Start() override;

    // Prints the cleaned name and sends `str` itself, uncleaned, as a Tenjin
    // event.
    void LogScreen(std::string_view str);
    static std::string Filter(std::string_view str);
    platform::TenjinSim* GetTenjin() const { return tenjin; }

    static void Describe(platform::TypeBuilder<TenjinAnalytics>&) {}

private:
    platform::Routine StartUp();

    using Accessor = platform::SingleInstance<TenjinAnalytics, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<TenjinAnalytics> _Instance;
};

}  // namespace ads
