#pragma once
// ironSource LevelPlay adapter — LEAST SHAPE. Only what the facade and the
// remote ad-ids file call on it exists here: the IAdsInterface operations (no
// ad is ever ready), the reload (LoadAds) and the banner operations (no
// effect). The LevelPlay SDK work comes with the adapter's own work item,
// which replaces this file. Every operation is virtual so tests can stand in
// a fake.
#include "ads/core/IAdsInterface.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class LevelPlayAdsManager : public platform::Component, public IAdsInterface {
public:
    static LevelPlayAdsManager* Instance() { return _Instance.Get(); }

    void Awake() override;

    bool IsInterstitialLoaded() override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedLoaded() override { return false; }
    void ShowRewarded() override {}

    // Restarts the reload routine: it clears ZebTimer::IsAdPlaying at once
    // and, when it ends (the next frame), allows app-open ads again.
    virtual void LoadAds();
    virtual void ShowBanner() {}
    virtual void HideBanner() {}

    static void Describe(platform::TypeBuilder<LevelPlayAdsManager>&) {}

protected:
    platform::Routine ReloadRoutine();
    platform::RoutineHandle reload_;

private:
    using Accessor = platform::SingleInstance<LevelPlayAdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<LevelPlayAdsManager> _Instance;
};

}  // namespace ads
