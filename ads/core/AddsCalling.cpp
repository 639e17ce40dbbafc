/*
 * Decides whether an ad may appear and which source supplies it, then leaves the showing to a
 * network manager or an in-house slot. An ordinary interstitial request passes the gates, after
 * which InterstitialAds orders the networks, shows the first ready ad, or reloads both and offers
 * the in-house interstitial. Rewarded requests skip those gates, while app-open requests have
 * their own. CanShowAppOpen ties the paths together: ad requests and click-outs turn it off
 * through RestrictAppOpen, and the resume path reads it after a short delay. Start has to fill the
 * two manager references before a network ad can be chosen.
 */
#include "ads/core/AddsCalling.h"
#include "platform/core/Reflection.h"

#include "ads/banner/HideBannerHandler.h"
#include "ads/core/AdLoadingPrompt.h"
#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/AdsManager.h"
#include "ads/core/LevelsAdsHandler.h"
#include "ads/core/UrlEscape.h"
#include "ads/core/ZebTimer.h"
#include "ads/engagement/PopupView.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/os/Device.h"
#include "platform/prefs/Prefs.h"

namespace ads {
namespace {

constexpr const char* kShowAdsKey = "Show_Ads";
constexpr double kAppOpenDelay = 0.25;      // real seconds after a resume
constexpr double kClickOutHold = 2.0;       // scaled seconds of app-open restriction after a click-out
constexpr double kSlotDelay = 0.1;          // real seconds before an in-house banner or native view
constexpr double kStoreTimeHold = 0.5;      // real seconds at time scale >= 1 around a store visit

bool IsFirstBuildScene() {
    const platform::Scene* active = platform::Engine::Current().ActiveScene();
    return active && active->GetBuildIndex() == 0;
}

// A null network counts as not ready, so callers can test either network without checking the
// pointer first.
bool InterstitialReady(IAdsInterface* network) { return network && network->IsInterstitialLoaded(); }
bool RewardedReady(IAdsInterface* network) { return network && network->IsRewardedLoaded(); }

void OpenAddress(const std::string& address) {
    platform::Device::Current().OpenURL(address);
}

}  // namespace

const std::string& AddsCalling::TestAppId() { return AdsConfig::Current().admobTestAppId; }

void AddsCalling::Awake() {
    Accessor::Register(_Instance, this);
}

void AddsCalling::Start() {
    _AppLovinAdsManager = AppLovinAdsManager::Instance();
    _LevelPlayAdsManager = LevelPlayAdsManager::Instance();
}

void AddsCalling::OnAppPause(bool isPaused) {
    // A resume only schedules the app-open check, which runs 0.25 s later. Listeners invoked on
    // the next line can therefore still change CanShowAppOpen before it is read.
    if (!isPaused) ShowGamePausedAppOpen();
    onGamePaused.Invoke(isPaused);
}

// ------------------------------------------------------------------ checks

bool AddsCalling::AdsSwitchedOff() const {
    // Without an Adds instance ads count as switched on; InhouseDisabled treats the in-house ads
    // the same way.
    const Adds* adds = Adds::Instance();
    return adds && adds->DisableAds == Adds::Status::Yes;
}

bool AddsCalling::InhouseDisabled() const {
    const Adds* adds = Adds::Instance();
    return adds && adds->DisableInhouse == Adds::Status::Yes;
}

// With P100, or without an Adds instance, the request passes and the counter stays untouched.
// Otherwise the counter is raised first and odd results pass: starting from 0, the first request
// gives 1 and passes, the second gives 2 and is refused, the third gives 3 and passes.
// Interstitial and app-open checks share the counter, so a request of one kind shifts the turn of
// the other.
bool AddsCalling::PassesPercentage() {
    const Adds* adds = Adds::Instance();
    if (!adds || adds->Ads == Adds::AdsPercentage::P100) return true;
    return ++callCount % 2 != 0;
}

// This check changes state, so call it once per request. While Show_Ads is 0, a positive miss
// count loses one and the request is refused. With a count of 2, the first two calls return false;
// the third stores Show_Ads as 1 and goes on to the percentage test.
bool AddsCalling::CanShowInterstitialAd() {
    if (AdsSwitchedOff()) return false;
    if (platform::Prefs::GetInt(kShowAdsKey) == 0) {
        if (Adds::AdsMissCount > 0) {
            --Adds::AdsMissCount;
            return false;
        }
        platform::Prefs::SetInt(kShowAdsKey, 1);
    }
    return PassesPercentage();
}

bool AddsCalling::CanShowAppOpenAd() {
    if (!CanShowAppOpen) return false;
    if (IsFirstBuildScene()) return false;
    // CanShowInterstitialAd sets this flag once the miss count is used up, so resumes during the
    // first-run grace period bring no ad.
    if (platform::Prefs::GetInt(kShowAdsKey) == 0) return false;
    if (const IH_AdsManager* registry = IH_AdsManager::Instance()) {
        if (const CrossPromoController* slot = registry->InHouseAd.Get(); slot && slot->IsShowing) return false;
        if (const CrossPromoController* slot = registry->Big.Get(); slot && slot->IsShowing) return false;
    }
    // Tested last, so that a refusal by one of the checks above does not use up a turn of the
    // shared counter.
    return PassesPercentage();
}

// ------------------------------------------------------------------ interstitials

void AddsCalling::AssignAdNetwork() {
    // The order is worked out anew for each request. Max puts AppLovin first; another key, or no
    // Adds instance, puts LevelPlay first. Either pointer may end up null, which the ready checks
    // accept.
    const Adds* adds = Adds::Instance();
    IAdsInterface* max = _AppLovinAdsManager.Get();
    IAdsInterface* levelPlay = _LevelPlayAdsManager.Get();
    if (adds && adds->PrefKey == Adds::AdPrefKey::Max) {
        FirstAdNetwork = max;
        SecondAdNetwork = levelPlay;
    } else {
        FirstAdNetwork = levelPlay;
        SecondAdNetwork = max;
    }
}

void AddsCalling::TimerAdPause() {
    if (ZebTimer* timer = ZebTimer::Instance()) {
        timer->IsAdPlaying = true;
        timer->ResetTimer();
    }
}

// Both managers are asked to load, whichever is preferred, so that either may serve a later
// request. The argument sets only the order: interstitial and rewarded requests pass true,
// app-open requests pass false.
void AddsCalling::ReloadBoth(bool levelPlayFirst) {
    LevelPlayAdsManager* levelPlay = _LevelPlayAdsManager.Get();
    AppLovinAdsManager* max = _AppLovinAdsManager.Get();
    if (levelPlayFirst) {
        if (levelPlay) levelPlay->LoadAds();
        if (max) max->LoadAds();
    } else {
        if (max) max->LoadAds();
        if (levelPlay) levelPlay->LoadAds();
    }
}

void AddsCalling::InterstitialAds() {
    // Held off before anything is shown, because a full-screen ad can pause and resume the app,
    // and that resume would otherwise be free to bring up a second ad.
    RestrictAppOpen();
    AssignAdNetwork();
    // The impression is reported only when a network has an ad ready; the in-house fallback
    // further down is not counted here.
    if (InterstitialReady(FirstAdNetwork) || InterstitialReady(SecondAdNetwork))
        if (Adds* adds = Adds::Instance()) adds->AdImpressionDetected();
    TimerAdPause();
    if (InterstitialReady(FirstAdNetwork)) {
        FirstAdNetwork->ShowInterstitial();
    } else if (InterstitialReady(SecondAdNetwork)) {
        SecondAdNetwork->ShowInterstitial();
    } else {
        ReloadBoth(true);
        InHouseAds();
    }
}

void AddsCalling::ShowAds() {
    // The cooldown is tested before CanShowInterstitialAd, so a request skipped here costs neither
    // a miss nor a turn of the P50 alternation.
    if (const ZebTimer* timer = ZebTimer::Instance(); timer && timer->IsInCoolDown) {
        AdsManager::Analytics("Ad_Skiped_Due_To_Timer_Ad");
        return;
    }
    if (CanShowInterstitialAd()) {
        InterstitialAds();
        AdAnalytics("ad_impression");
    }
}

void AddsCalling::SetLoadingPanel(bool on) {
    if (AdLoadingPrompt* prompt = AdLoadingPrompt::Instance())
        if (platform::SceneObject* panel = prompt->Panel.Get()) panel->SetActive(on);
}

platform::Routine AddsCalling::ShowAdsWithADLoading(float time, bool ConsiderTime) {
    if (const ZebTimer* timer = ZebTimer::Instance(); timer && timer->IsInCoolDown) {
        AdsManager::Analytics("Ad_Skiped_Due_To_Timer_Ad");
        co_return;
    }
    // The gates are decided before the wait, so the panel and the time stop appear only when an ad
    // attempt will follow. They are not asked again after the wait.
    if (!CanShowInterstitialAd()) co_return;
    if (ConsiderTime) StopTheTime();
    SetLoadingPanel(true);
    // The wait must run on real time: StopTheTime has set the time scale to 0 when ConsiderTime is
    // true, and a scaled wait would not end.
    co_await platform::RealSeconds(time);
    InterstitialAds();
    AdAnalytics("ad_impression");
    SetLoadingPanel(false);
    if (ConsiderTime) ResumeTheTime();
}

void AddsCalling::StartAdsWithADLoading(float time, bool ConsiderTime) {
    StartRoutine(ShowAdsWithADLoading(time, ConsiderTime));
}

// A set handle means a persistent show is still pending, and the new request is dropped rather
// than queued.
void AddsCalling::PersistentShowAds(float time, bool AdLoadingPanel, bool MustCall) {
    if (PersistentCoroutine) return;
    PersistentCoroutine = StartRoutine(PersistentShow(time, AdLoadingPanel, MustCall));
}

// Goes to InterstitialAds without the cooldown, miss count or alternation. Under P50 it shows
// nothing unless MustCall is true. The time argument matters only with the loading panel, since
// there is no wait without it. Both exits clear the handle, because PersistentShowAds refuses new
// requests while it is set.
platform::Routine AddsCalling::PersistentShow(float time, bool AdLoadingPanel, bool MustCall) {
    const Adds* adds = Adds::Instance();
    if (AdsSwitchedOff() || (adds && adds->Ads == Adds::AdsPercentage::P50 && !MustCall)) {
        PersistentCoroutine = {};
        co_return;
    }
    if (AdLoadingPanel) {
        SetLoadingPanel(true);
        co_await platform::RealSeconds(time);
    }
    InterstitialAds();
    if (AdLoadingPanel) SetLoadingPanel(false);
    PersistentCoroutine = {};
}

// Only the ads-off switch is respected here; cooldown, miss count and alternation are bypassed and
// left unchanged.
void AddsCalling::ShowInAppsAdds() {
    if (!AdsSwitchedOff()) InterstitialAds();
}

void AddsCalling::InHouseAds() {
    if (InhouseDisabled()) return;
    HideBanner();
    ShowSlot(&IH_AdsManager::InHouseAd);
    AdsManager::Analytics("Inhouse_Ad_Shown");
    // Callers have turned app-open ads off through RestrictAppOpen, and no network ad follows on
    // this path. While the in-house ad is on screen, CanShowAppOpenAd still refuses because it
    // checks that slot's IsShowing.
    CanShowAppOpen = true;
}

// Events pass through only while the app identifier in Adds equals the configured test identifier;
// with a different one the call does nothing.
void AddsCalling::AdAnalytics(std::string_view AdType) {
    if (Adds::AdmobAppId == TestAppId()) AdsManager::Analytics(AdType);
}

// ------------------------------------------------------------------ rewarded

void AddsCalling::ShowRewardedAds(std::function<void()> m_Reward) {
    // The new callback replaces a pending one instead of joining it, so one ad cannot pay two
    // requests. An empty function leaves the pending callback in place.
    if (m_Reward) {
        Reward.Clear();
        Reward.Add(std::move(m_Reward));
    }
    RewardedAds();
    AdAnalytics("ad_reward");
}

void AddsCalling::RewardedAds() {
    RestrictAppOpen();
    AssignAdNetwork();
    TimerAdPause();
    if (RewardedReady(FirstAdNetwork)) {
        FirstAdNetwork->ShowRewarded();
    } else if (RewardedReady(SecondAdNetwork)) {
        SecondAdNetwork->ShowRewarded();
    } else {
        // With no rewarded ad ready, the player is not left without the reward: it is paid at
        // once, before the in-house interstitial is offered.
        ReloadBoth(true);
        ClaimReward();
        InHouseAds();
    }
}

void AddsCalling::ClaimReward() {
    if (Reward.IsEmpty()) return;
    // Cleared before the call, so a callback that asks for the next reward
    // keeps its new callback.
    platform::CallbackList<> pending = Reward;
    Reward.Clear();
    pending.Invoke();
}

// ------------------------------------------------------------------ app-open

void AddsCalling::ShowGamePausedAppOpen() {
    // A newer resume restarts the delay. Two resumes 0.1 s apart lead to one attempt, about 0.35 s
    // after the first.
    if (AppOpenCoroutine) StopRoutine(AppOpenCoroutine);
    AppOpenCoroutine = StartRoutine(DelayedAppOpen());
}

platform::Routine AddsCalling::DelayedAppOpen() {
    co_await platform::RealSeconds(kAppOpenDelay);
    ShowAppOpenAd();
}

// The app-open moment is filled with an ordinary network interstitial. If neither network has one,
// both reload and the Big in-house slot is shown, or the native rating popup when in-house ads are
// disabled.
void AddsCalling::ShowAppOpenAd() {
    if (AdsSwitchedOff() || !CanShowAppOpenAd()) return;
    RestrictAppOpen();
    TimerAdPause();
    HideSlot(&IH_AdsManager::Big);
    StartRoutine(SetTime());
    AssignAdNetwork();
    if (InterstitialReady(FirstAdNetwork)) {
        FirstAdNetwork->ShowInterstitial();
    } else if (InterstitialReady(SecondAdNetwork)) {
        SecondAdNetwork->ShowInterstitial();
    } else {
        ReloadBoth(false);
        if (!InhouseDisabled()) {
            ShowSlot(&IH_AdsManager::Big);
        } else if (!IsFirstBuildScene()) {
            ShowNativeRating();
        }
    }
}

// The flag only blocks later app-open ads, so a Big view that is already visible has to be hidden
// as well.
void AddsCalling::RestrictAppOpen() {
    CanShowAppOpen = false;
    HideSlot(&IH_AdsManager::Big);
}

void AddsCalling::RestrictAppOpenOnClickedEvents() {
    RestrictAppOpen();
    // The hold counts from the latest click. With a second click 1.5 s after the first, app-open
    // ads return 3.5 s after the first click; without this stop, the older routine would lift the
    // restriction at 2 s.
    if (RestrictAppOpenCoroutine) StopRoutine(RestrictAppOpenCoroutine);
    RestrictAppOpenCoroutine = StartRoutine(ResetAppOpen());
}

platform::Routine AddsCalling::ResetAppOpen() {
    // This wait follows the time scale, so the restriction lasts longer while the game is slowed
    // or stopped.
    co_await platform::Seconds(kClickOutHold);
    CanShowAppOpen = true;
}

// ------------------------------------------------------------------ banners and native views

void AddsCalling::ShowSlot(IH_AdsManager::Slot IH_AdsManager::*slot) {
    // The slot is passed as a pointer to member, so callers can name it without holding the
    // registry; it is resolved only once the registry is known to exist.
    if (IH_AdsManager* registry = IH_AdsManager::Instance()) registry->ShowInHouseAd(registry->*slot);
}

void AddsCalling::HideSlot(IH_AdsManager::Slot IH_AdsManager::*slot) {
    if (IH_AdsManager* registry = IH_AdsManager::Instance()) registry->HideInHouseAd(registry->*slot);
}

void AddsCalling::ShowBanner() {
    const Adds* adds = Adds::Instance();
    if (!adds || AdsSwitchedOff() || isBannerHiddenFromAd || adds->Banner == Adds::BannerType::None) return;
    // Banners follow their own preference key, separate from the one AssignAdNetwork reads. There
    // is no fallback to the other network at this point.
    if (adds->BannerPrefKey == Adds::AdPrefKey::Max) {
        if (AppLovinAdsManager* max = _AppLovinAdsManager.Get()) max->ShowBanner();
    } else if (LevelPlayAdsManager* levelPlay = _LevelPlayAdsManager.Get()) {
        levelPlay->ShowBanner();
    }
}

void AddsCalling::ShowBannerLeft() {
    const Adds* adds = Adds::Instance();
    if (!adds || AdsSwitchedOff() || isBannerHiddenFromAd || adds->Banner == Adds::BannerType::None) return;
    if (adds->BannerPrefKey == Adds::AdPrefKey::Max) {
        if (AppLovinAdsManager* max = _AppLovinAdsManager.Get()) max->CreateLeftBanner();
    } else if (LevelPlayAdsManager* levelPlay = _LevelPlayAdsManager.Get()) {
        // Only the AppLovin branch makes a left banner; for LevelPlay this is the same call as in
        // ShowBanner. ShowBannerRight is built the same way.
        levelPlay->ShowBanner();
    }
}

void AddsCalling::ShowBannerRight() {
    const Adds* adds = Adds::Instance();
    if (!adds || AdsSwitchedOff() || isBannerHiddenFromAd || adds->Banner == Adds::BannerType::None) return;
    if (adds->BannerPrefKey == Adds::AdPrefKey::Max) {
        if (AppLovinAdsManager* max = _AppLovinAdsManager.Get()) max->CreateRightBanner();
    } else if (LevelPlayAdsManager* levelPlay = _LevelPlayAdsManager.Get()) {
        levelPlay->ShowBanner();
    }
}

// Hides both networks' banners and both in-house banner slots whatever the preference, so the
// caller need not know which source is visible.
void AddsCalling::HideBanner() {
    if (AppLovinAdsManager* max = _AppLovinAdsManager.Get()) max->HideBanner();
    if (LevelPlayAdsManager* levelPlay = _LevelPlayAdsManager.Get()) levelPlay->HideBanner();
    HideSlot(&IH_AdsManager::TopBanner);
    HideSlot(&IH_AdsManager::SmartBanner);
}

// The id selects a banner on AppLovin only; the LevelPlay branch ignores it.
void AddsCalling::HideBannerWithID(bool IsLevelPlay, const std::string& id) {
    if (IsLevelPlay) {
        if (LevelPlayAdsManager* levelPlay = _LevelPlayAdsManager.Get()) levelPlay->HideBanner();
    } else if (AppLovinAdsManager* max = _AppLovinAdsManager.Get()) {
        max->HideBanner(id);
    }
}

platform::Routine AddsCalling::ShowInHouseBanner() {
    co_await platform::RealSeconds(kSlotDelay);
    // Other banners are cleared before the type is looked at, so a type with no in-house slot
    // leaves the screen without a banner. The setting is read after the delay and reflects its
    // value at that time.
    HideBanner();
    const Adds* adds = Adds::Instance();
    if (!adds) co_return;
    if (adds->Banner == Adds::BannerType::TopBanner) ShowSlot(&IH_AdsManager::TopBanner);
    else if (adds->Banner == Adds::BannerType::SmartBanner) ShowSlot(&IH_AdsManager::SmartBanner);
}

void AddsCalling::StartShowInHouseBanner() { StartRoutine(ShowInHouseBanner()); }

void AddsCalling::ShowBannerToturial() {
    if (HideBannerHandler* handler = HideBannerHandler::Instance()) handler->ShowTutorial();
}

void AddsCalling::ShowNativeAd() {
    if (!AdsSwitchedOff() && CanShowNativeAd) StartRoutine(ShowNativeInhouseAd());
}

platform::Routine AddsCalling::ShowNativeInhouseAd() {
    co_await platform::RealSeconds(kSlotDelay);
    ShowSlot(&IH_AdsManager::Native);
}

void AddsCalling::HideNativeBanner() {
    if (AppLovinAdsManager* max = _AppLovinAdsManager.Get()) max->HideNativeBanner();
    HideSlot(&IH_AdsManager::Native);
}

void AddsCalling::HideAllAds() {
    HideBanner();
    HideNativeBanner();
    for (CrossPromoController* slot : platform::FindAll<CrossPromoController>()) {
        // Each in-house view is hidden before its scene object may be destroyed. Only objects that
        // also carry a LevelsAdsHandler are destroyed; the others stay and can be shown again.
        slot->HideInhouseAd();
        if (slot->GetSceneObject().GetComponent<LevelsAdsHandler>()) platform::Destroy(&slot->GetSceneObject());
    }
}

// ------------------------------------------------------------------ store, rating, privacy

std::string AddsCalling::StorePageUrl() {
    // The package name is escaped so that a reserved character in it cannot alter the query. It
    // comes from AddIds, not from the Package field of AdsConfig.
    return AdsConfig::Current().storeDetailsUrl + "?id=" + detail::EscapeUrlComponent(AddIds::Package.Get());
}

void AddsCalling::ShowRating() {
    StartRoutine(SetTime());
    OpenAddress(StorePageUrl());
    // Coming back from the store is a resume, which would schedule an app-open ad; the hold keeps
    // it from following the click directly.
    RestrictAppOpenOnClickedEvents();
}

void AddsCalling::MoreGames() {
    OpenAddress(StorePageUrl());
    RestrictAppOpenOnClickedEvents();
}

void AddsCalling::ShowNativeRating() {
    if (PopupView* popup = PopupView::Instance()) popup->ShowNativeRating();
}

void AddsCalling::OpenPrivacyPolicy(const std::string& url) {
    OpenAddress(url);
    RestrictAppOpenOnClickedEvents();
}

// ------------------------------------------------------------------ time scale

void AddsCalling::StopTheTime() {
    // The scale in force is saved before time stops, so slow motion survives the pause: 0.5 is
    // stored, the scale becomes 0, and ResumeTheTime brings back 0.5.
    const float scale = platform::Time::GetTimeScale();
    CurrentTime = scale != 1.0f ? scale : 1.0f;
    platform::Time::SetTimeScale(0.0f);
}

void AddsCalling::ResumeTheTime() {
    // A scale of 1 means time already runs normally, and the saved value is then not applied.
    if (platform::Time::GetTimeScale() != 1.0f) platform::Time::SetTimeScale(CurrentTime);
}

// Keeps time running for half a real second and then writes back the scale found at the start. A
// stopped game goes from 0 to 1 and back to 0; a scale of 2 is not lowered meanwhile.
platform::Routine AddsCalling::SetTime() {
    const float remembered = platform::Time::GetTimeScale();
    if (remembered < 1.0f) platform::Time::SetTimeScale(1.0f);
    co_await platform::RealSeconds(kStoreTimeHold);
    platform::Time::SetTimeScale(remembered);
}

platform::Routine AddsCalling::RunFunctionForDuration(std::function<void()> m_Function, float duration,
                                                       float Delay) {
    const double start = platform::Time::UnscaledTime();
    // The limit is tested before each call, so a duration of 0 or less makes none. With duration 1
    // and Delay 0.4 the calls fall at about 0, 0.4 and 0.8 s, and the test at 1.2 s ends the loop.
    while (platform::Time::UnscaledTime() - start < duration) {
        if (m_Function) m_Function();
        co_await platform::RealSeconds(Delay);
    }
}

// Three names lead to wrappers instead of the method of the same name: ShowAdsWithADLoading and
// ShowInHouseBanner are routines that must be started, and ShowRewardedAds takes a callback that
// an event cannot supply.
void AddsCalling::Describe(platform::TypeBuilder<AddsCalling>& t) {
    t.Field("ShowFailOverBanner", &AddsCalling::ShowFailOverBanner);
    t.Field("ShowFailOverNativeBanner", &AddsCalling::ShowFailOverNativeBanner);
    t.Method("ShowAds", &AddsCalling::ShowAds);
    t.Method("ShowAdsWithADLoading", &AddsCalling::StartAdsWithADLoading);
    t.Method("PersistentShowAds", &AddsCalling::PersistentShowAds);
    t.Method("ShowRewardedAds", &AddsCalling::ShowRewardedAdsNoCallback);
    t.Method("ShowInAppsAdds", &AddsCalling::ShowInAppsAdds);
    t.Method("ShowBanner", &AddsCalling::ShowBanner);
    t.Method("HideBanner", &AddsCalling::HideBanner);
    t.Method("ShowInHouseBanner", &AddsCalling::StartShowInHouseBanner);
    t.Method("HideAllAds", &AddsCalling::HideAllAds);
    t.Method("AppOpenState", &AddsCalling::AppOpenState);
    t.Method("ShowRating", &AddsCalling::ShowRating);
    t.Method("MoreGames", &AddsCalling::MoreGames);
    t.Method("OpenPrivacyPolicy", &AddsCalling::OpenPrivacyPolicy);
    t.Method("StopTheTime", &AddsCalling::StopTheTime);
    t.Method("ResumeTheTime", &AddsCalling::ResumeTheTime);
}

TAVREL_REGISTER_COMPONENT(AddsCalling)

}  // namespace ads
