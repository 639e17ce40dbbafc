#pragma once
// The ironSource LevelPlay adapter, on the engine's LevelPlay service
// (platform::LevelPlaySdkSim).
//
// Start-up (when it first runs): registers for the SDK's events and asks the
// SDK to pause the game while an ad shows; waits for the remote ad-ids file
// (AdsProvider::Is_JsonLoaded) so its app key is used, or 2 s of real time
// when there is no remote address; validates the integration, sets the meta
// data, subscribes Tenjin to its impression revenue and initialises with
// AddIds::LevelPlayAppkey. Once initialised it creates its interstitial and
// rewarded ad objects and reloads.
//
// Reload (LoadAds): reclaims memory, clears ZebTimer::IsAdPlaying, waits
// 0.5 s of game time, loads what is not ready, waits 0.5 s and allows
// app-open ads again.
//
// Guarded beyond the SDK's documented behaviour:
//   - the wait for the remote file ends after kIdsWaitSeconds of real time
//     (the built-in key is used), so a run without the file still gets ads;
//   - an unavailable rewarded video is loaded again after a growing delay
//     (kRetryDelays, back to the first once one loads) instead of a full
//     reload each time, which would clear the timer's ad-playing mark and
//     re-allow app-open ads while another network's ad is on screen;
//   - the full-screen show watch and the revenue rules of detail::ShowWatch;
//   - a banner whose refresh failed while an ad is on screen keeps it.
//
// Every operation is virtual so tests can stand in a fake.
#include <array>
#include <cstddef>
#include <string>

#include "ads/core/IAdsInterface.h"
#include "ads/networks/ShowWatch.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/math/Math.h"
#include "platform/os/ListenerList.h"

namespace platform {
class LevelPlaySdkSim;
struct SdkCallback;
}  // namespace platform

namespace ads {

class LevelPlayAdsManager : public platform::Component, public IAdsInterface {
public:
    // --- fields
    platform::RoutineHandle LoadingCoroutine;
    bool IsBannerAdClicked = false;        // the player is on the banner's ad screen
    bool isLevelPlayBannerLoaded = false;  // cleared on failure and when a MAX banner loads

    // The ad objects this adapter creates (LevelPlay names no unit ids).
    static constexpr const char* kInterstitialUnit = "lp-interstitial";
    static constexpr const char* kRewardedUnit = "lp-rewarded";
    static constexpr const char* kBannerUnit = "lp-banner";
    static constexpr int kHideButtonWidth = 320;
    static constexpr int kTabletHideButtonHeight = 90;
    static constexpr int kPhoneHideButtonHeight = 50;
    static constexpr double kIdsWaitSeconds = 30.0;
    // Real seconds before the n-th further load of an unavailable rewarded video.
    static constexpr std::array<double, 6> kRetryDelays{2.0, 4.0, 8.0, 16.0, 32.0, 64.0};

    static LevelPlayAdsManager* Instance() { return _Instance.Get(); }

    LevelPlayAdsManager();
    ~LevelPlayAdsManager() override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- IAdsInterface
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;

    virtual void LoadAds();
    virtual void ShowBanner();
    virtual void HideBanner();
    void Validate_IronSource();
    void OnAplicationPaused(bool isPaused);
    void ClearMemory();
    platform::Routine InvokeBannerAgain(bool CallBanner);
    void RepairNowLevelPlayBanner() {}

    // The next retry delay of the rewarded video (for the timeline and tests).
    double NextRetryDelay() const { return kRetryDelays[retryIndex_]; }

    static void Describe(platform::TypeBuilder<LevelPlayAdsManager>& t);

protected:
    platform::Routine ReloadRoutine();
    platform::Routine StartUp();

private:
    platform::LevelPlaySdkSim* Sdk() { return sdk_; }
    void OnSdkCallback(const platform::SdkCallback& callback);
    void OnInitialised();
    void OnInterstitialEvent(const platform::SdkCallback& callback);
    void OnRewardedEvent(const platform::SdkCallback& callback);
    void OnBannerEvent(const platform::SdkCallback& callback);
    void Impression(const platform::SdkCallback& callback);
    void LoadInterstitialUnlessReady();
    void LoadRewardedUnlessReady();
    platform::Routine RetryRewarded(double seconds);
    void StartInvokeBannerAgain(bool CallBanner) { StartRoutine(InvokeBannerAgain(CallBanner)); }

    platform::LevelPlaySdkSim* sdk_ = nullptr;
    platform::ListenerToken listener_ = 0;
    bool initialised_ = false;
    bool subscribed_ = false;
    bool bannerHasAd_ = false;
    std::size_t retryIndex_ = 0;
    platform::RoutineHandle retry_;
    detail::ShowWatch interstitial_;
    detail::ShowWatch rewarded_;

    using Accessor = platform::SingleInstance<LevelPlayAdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<LevelPlayAdsManager> _Instance;
};

}  // namespace ads
