#pragma once
// The native-ad watcher: for 5 s of real time after a native screen closed
// (Reset), it hides an in-house view that still shows up late — the
// SmartBanner view when the banner kind is None (CheckBanner), the Native
// view (CheckNative). Each watch ends once it has hidden its view.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/math/Math.h"

namespace ads {

class NativeAdsManager : public platform::Component {
public:
    bool CheckBanner = false;
    bool CheckNative = false;
    bool CanShowBanner = true;  // false while a banner-hiding screen is open; read by no decision here
    platform::RoutineHandle co;

    static constexpr double kWatchSeconds = 5.0;

    static NativeAdsManager* Instance() { return _Instance.Get(); }

    void Awake() override;
    void Update() override;

    // Restarts the 5-second watch.
    void Reset();

    static void Describe(platform::TypeBuilder<NativeAdsManager>& t);

private:
    platform::Routine ResetRoutine();

    using Accessor = platform::SingleInstance<NativeAdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<NativeAdsManager> _Instance;
};

}  // namespace ads
