#pragma once
// The AppLovin MAX adapter, on the engine's MAX service (platform::MaxSdkSim).
//
// Start-up: 3 s of real time after it first runs it sets the SDK key from the
// stored key asset and asks the SDK to initialise; once initialised it
// subscribes Tenjin to MAX impression revenue and sets up, in order, the
// interstitial, the rewarded ad, the banners and the medium rectangle (the
// framework's "native banner"), issuing the first two loads.
//
// Reload (LoadAds): reclaims memory; unless the start-up routine is still
// waiting, waits 0.2 s of game time and restarts the start-up when the SDK is
// not initialised; clears ZebTimer::IsAdPlaying, waits 1 s, loads whichever
// full-screen unit is not ready and allows app-open ads again. Run by the
// facade when nothing was ready, by the remote ids when they changed, and
// here after every hidden or failed full-screen ad.
//
// Guarded beyond the SDK's documented behaviour:
//   - a full-screen show that never displays or never reports hidden is
//     given up on and reloads (detail::ShowWatch), so the timer's ad-playing
//     mark and app-open ads are released;
//   - a second revenue report for one full-screen show is not counted again;
//     a report without revenue sends no event;
//   - a banner or medium rectangle whose refresh failed while an ad is still
//     on screen keeps it: fail-over only replaces a unit that has no ad.
//
// Every operation is virtual so tests can stand in a fake.
#include <cstdint>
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
class MaxSdkSim;
struct SdkCallback;
enum class BannerPosition;
}  // namespace platform

namespace ads {

class AppLovinAdsManager : public platform::Component, public IAdsInterface {
public:
    // --- fields
    bool ShowDebug = false;  // print the adapter's own progress lines
    platform::RoutineHandle LoadingCoroutine;
    bool IsNativeBannerLoaded = false;
    bool IsNativeBannerShowing = false;  // meant to be on screen
    platform::RoutineHandle InitializationCoroutine;  // cleared once it asked the SDK to initialise
    std::int32_t hybridValue = 0;  // last hybrid choice: 0 single, 1 dual
    bool FirstBanner = true;       // the first banner unit has loaded
    bool SecondBanner = true;      // the second banner unit has loaded

    // Banner width in the SDK's units.
    static constexpr int kTabletBannerWidth = 468;
    static constexpr int kPhoneBannerWidth = 320;
    static constexpr int kMediumRectangleWidth = 500;

    static AppLovinAdsManager* Instance() { return _Instance.Get(); }

    AppLovinAdsManager();
    ~AppLovinAdsManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- IAdsInterface
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;

    virtual void LoadAds();
    virtual void LoadInterstitial();
    virtual void LoadRewardedAd();
    virtual void ShowBanner();
    virtual void CreateSmartSingleBanner();
    virtual void CreateDualBanner();
    virtual void CreateLeftBanner();
    virtual void CreateRightBanner();
    // Destroys both MAX banners.
    virtual void HideBanner();
    // Destroys the one banner `id`.
    virtual void HideBanner(const std::string& id);
    virtual void ShowNativeBanner();
    virtual void HideNativeBanner();
    void OpenDebugger();
    void UpdateBannerPos() {}
    void ClearMemory();
    void Logger(const std::string& str) const;

    // The start-up routine is waiting or running.
    bool IsInitialising() const { return InitializationCoroutine.IsRunning(); }

    static void Describe(platform::TypeBuilder<AppLovinAdsManager>& t);

protected:
    platform::Routine ReloadRoutine();
    platform::Routine InitializationRoutine();

private:
    platform::MaxSdkSim* Sdk();
    void OnSdkCallback(const platform::SdkCallback& callback);
    void OnInitialised();
    void OnFullScreenEvent(detail::ShowWatch& watch, const platform::SdkCallback& callback, bool rewarded);
    void OnBannerEvent(const platform::SdkCallback& callback);
    void OnMediumRectangleEvent(const platform::SdkCallback& callback);
    void BannerLoaded(const std::string& unit);
    void BannerLoadFailed(const std::string& unit, const platform::SdkCallback& callback);
    void CreateBannerAt(const std::string& unit, platform::BannerPosition position);
    void Revenue(const platform::SdkCallback& callback);
    int BannerWidth() const;

    platform::ListenerToken listener_ = 0;
    platform::MaxSdkSim* sdk_ = nullptr;
    bool setUp_ = false;
    bool bannerHasAd_[2] = {false, false};  // the unit has shown an ad since it was created
    bool mediumRectangleHasAd_ = false;
    detail::ShowWatch interstitial_;
    detail::ShowWatch rewarded_;

    using Accessor = platform::SingleInstance<AppLovinAdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<AppLovinAdsManager> _Instance;
};

}  // namespace ads
