#pragma once
// Firebase Analytics for the ad framework: plain events by cleaned name.
// Uses the engine's Firebase service (platform::FirebaseAnalyticsSim).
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
#include "platform/sdk/FirebaseAnalyticsSim.h"

namespace ads {

class ZebAnalytics : public platform::Component {
public:
    ZebAnalytics();
    ~ZebAnalytics() override;

    static ZebAnalytics* Instance() { return _Instance.Get(); }

    void Awake() override;
    void Start() override;

    // Cleans `str`, prints the cleaned name and logs a Firebase event of that
    // name without parameters.
    void LogScreen(std::string_view str);
    static std::string Filter(std::string_view str);
    // Starts the Firebase dependency check (its result arrives on a
    // background thread) and sets the SDK log level to debug.
    void InitCrashlytics();

    static void Describe(platform::TypeBuilder<ZebAnalytics>& t);

private:
    platform::Routine StartUp();
    platform::FirebaseAnalyticsSim* Firebase() const;

    using Accessor = platform::SingleInstance<ZebAnalytics, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<ZebAnalytics> _Instance;
};

}  // namespace ads
