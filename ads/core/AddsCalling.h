#pragma once
// The ad call facade: every ad request passes here. It gates interstitials
// (ads-off switch, first-run miss count, P50 alternation, the timer's
// cooldown), orders the two networks by preference, shows the first ready ad
// and otherwise reloads both networks and offers the in-house interstitial;
// shows rewarded ads and pays the reward exactly once; controls app-open ads
// around clicks and other ads; routes banner and native requests; hides all
// ads; opens store and privacy pages; stops and restores the time scale.
//
// Preference key (integer, absent = 0): "Show_Ads", 1 once the first-run miss
// count has run out; never cleared.
// The statics belong to the engine (platform::PerEngine): each run starts
// with an empty reward, no pause listeners and a zero count.
#include <functional>
#include <string>
#include <string_view>

#include "ads/core/IAdsInterface.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class AppLovinAdsManager;
class LevelPlayAdsManager;

class AddsCalling : public platform::Component {
public:
    // --- fields
    bool ShowFailOverBanner = true;        // a failed banner is replaced by the other network's
    bool ShowFailOverNativeBanner = true;  // a failed medium rectangle by the in-house native view
    bool CanShowNativeAd = false;          // a screen with a native slot is enabled
    bool isBannerHiddenFromAd = false;     // banners held back (banner hiding)
    bool CanShowAppOpen = true;
    platform::RoutineHandle AppOpenCoroutine;
    // Network order of the current request (not owned; valid during it).
    IAdsInterface* FirstAdNetwork = nullptr;
    IAdsInterface* SecondAdNetwork = nullptr;
    platform::Ref<AppLovinAdsManager> _AppLovinAdsManager;
    platform::Ref<LevelPlayAdsManager> _LevelPlayAdsManager;
    platform::RoutineHandle PersistentCoroutine;  // at most one persistent show at a time
    float CurrentTime = 1.0f;                     // time scale saved by StopTheTime
    platform::RoutineHandle RestrictAppOpenCoroutine;

    // --- statics
    static AddsCalling* Instance() { return _Instance.Get(); }
    // The pending reward callback; ShowRewardedAds replaces it outright.
    static inline platform::PerEngine<platform::CallbackList<>, "AddsCalling::Reward"> Reward;
    // true = the app was paused, false = resumed.
    static inline platform::PerEngine<platform::CallbackList<bool>, "AddsCalling::onGamePaused"> onGamePaused;
    // Decisions taken in the P50 mode (interstitial and app-open).
    static inline platform::PerEngine<int, "AddsCalling::callCount"> callCount;
    // The AdMob test application identifier (configuration).
    static const std::string& TestAppId();

    // --- life cycle
    void Awake() override;
    void Start() override;
    void OnAppPause(bool isPaused) override;

    // --- checks
    bool AdsSwitchedOff() const;
    bool InhouseDisabled() const;
    bool CanShowInterstitialAd();
    bool CanShowAppOpenAd();

    // --- interstitials
    void ShowAds();
    // Routines: the caller starts them (StartRoutine) on this component.
    platform::Routine ShowAdsWithADLoading(float time, bool ConsiderTime);
    void PersistentShowAds(float time, bool AdLoadingPanel, bool MustCall);
    void InterstitialAds();
    void ShowInAppsAdds();
    void AssignAdNetwork();
    void TimerAdPause();
    void InHouseAds();
    void AdAnalytics(std::string_view AdType);

    // --- rewarded
    // An empty `m_Reward` keeps any pending callback.
    void ShowRewardedAds(std::function<void()> m_Reward);
    void RewardedAds();
    void ClaimReward();

    // --- app-open
    void ShowGamePausedAppOpen();
    void ShowAppOpenAd();
    void RestrictAppOpen();
    void RestrictAppOpenOnClickedEvents();
    void AppOpenState(bool status) { CanShowAppOpen = status; }

    // --- banners and native views
    void ShowBanner();
    void ShowBannerLeft();
    void ShowBannerRight();
    void HideBanner();
    void HideBannerWithID(bool IsLevelPlay, const std::string& id);
    platform::Routine ShowInHouseBanner();
    void ShowBannerToturial();
    void ShowNativeAd();
    platform::Routine ShowNativeInhouseAd();
    void HideNativeBanner();
    void HideAllAds();

    // --- store, rating, privacy
    void ShowRating();
    void ShowNativeRating();
    void MoreGames();
    void OpenPrivacyPolicy(const std::string& url);
    void RateAtAppstore() {}
    void MoreGamesNative() {}
    void RateHere() {}
    void ImpressionData() {}

    // --- time scale
    void StopTheTime();
    void ResumeTheTime();
    platform::Routine SetTime();
    // Invokes `m_Function` (when given) at 0, Delay, 2 x Delay, ... seconds
    // of real time while less than `duration` has passed.
    platform::Routine RunFunctionForDuration(std::function<void()> m_Function, float duration, float Delay);

    static void Describe(platform::TypeBuilder<AddsCalling>& t);

private:
    platform::Routine PersistentShow(float time, bool AdLoadingPanel, bool MustCall);
    platform::Routine DelayedAppOpen();
    platform::Routine ResetAppOpen();
    bool PassesPercentage();
    void ReloadBoth(bool levelPlayFirst);
    void SetLoadingPanel(bool on);
    void ShowSlot(IH_AdsManager::Slot IH_AdsManager::*slot);
    void HideSlot(IH_AdsManager::Slot IH_AdsManager::*slot);
    static std::string StorePageUrl();
    // Scene-event entries for the routines and optional-argument operations.
    void StartShowInHouseBanner();
    void StartAdsWithADLoading(float time, bool ConsiderTime);
    void ShowRewardedAdsNoCallback() { ShowRewardedAds({}); }

    using Accessor = platform::SingleInstance<AddsCalling, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<AddsCalling> _Instance;
};

}  // namespace ads
