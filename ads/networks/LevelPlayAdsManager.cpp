/*
 * Runs one mediation network's ads from start-up to revenue reporting. The start-up routine
 * registers one SDK listener before it initialises the SDK; the init callback creates the two
 * full-screen units and starts the first reload, and other callbacks are routed by event, then by
 * format. A full-screen show that closes or fails leads back to LoadAds, whose routine clears the
 * ad-playing mark, loads what is not ready and then allows app-open ads again. Banners take their
 * own path: ShowBanner creates the unit, and a load that fails before any ad has appeared can hand
 * over to the AppLovin adapter.
 */
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/core/Reflection.h"

#include "ads/banner/HideBannerHandler.h"
#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
#include "ads/core/AdsProvider.h"
#include "ads/core/ZebTimer.h"
#include "ads/engagement/AdRevenueEvent.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/BannerMetrics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/os/Device.h"
#include "platform/sdk/MediationSdkSim.h"
#include "platform/sdk/TenjinSim.h"

namespace ads {
namespace {

using platform::AdFormat;
using platform::SdkCallback;
using platform::SdkEvent;

constexpr double kNoRemoteWait = 2.0;       // real seconds without a remote address
constexpr double kReloadStepDelay = 0.5;    // game seconds, twice per reload
constexpr double kBannerAgainDelay = 0.4;   // game seconds

// Takes a pointer to member, so the slot is read only once the registry is known to exist; without
// a registry the call does nothing.
void HideSlot(IH_AdsManager::Slot IH_AdsManager::*slot) {
    if (IH_AdsManager* registry = IH_AdsManager::Instance()) registry->HideInHouseAd(registry->*slot);
}

void Print(const std::string& line) { platform::Log::Info("LevelPlay: " + line); }

// Failures carry their detail in error, so message "no fill" with code 3 reads "no fill (3)".
// Other events give the unit, plus its network when one is named.
std::string Text(const SdkCallback& c) {
    if (c.event == SdkEvent::LoadFailed || c.event == SdkEvent::DisplayFailed)
        return c.error.message + " (" + std::to_string(c.error.code) + ")";
    return c.info.network.empty() ? c.adUnit : c.adUnit + " from " + c.info.network;
}

// These strings become the adUnit field of the revenue record, so changing one changes what is
// reported. The final return covers a value outside the enum.
const char* UnitKind(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded_video";
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "medium_rectangle";
    }
    return "";
}

void LandscapeLeft() { platform::Device::Current().SetOrientation(platform::ScreenOrientation::LandscapeLeft); }

}  // namespace

// Both watches receive LoadAds as their callback, so a show the watch gives up on recovers through
// the same reload as one that ended normally.
LevelPlayAdsManager::LevelPlayAdsManager()
    : interstitial_("LevelPlay", [this] { LoadAds(); }), rewarded_("LevelPlay", [this] { LoadAds(); }) {}
LevelPlayAdsManager::~LevelPlayAdsManager() = default;

void LevelPlayAdsManager::Awake() {
    Accessor::Register(_Instance, this);
    sdk_ = GetEngine().FindService<platform::LevelPlaySdkSim>();
}

void LevelPlayAdsManager::OnEnable() {
    // The flag keeps repeated enables from adding the handler twice, which would forward each
    // pause to the SDK twice.
    if (subscribed_) return;
    AddsCalling::onGamePaused.Add(this, &LevelPlayAdsManager::OnAplicationPaused);
    subscribed_ = true;
}

void LevelPlayAdsManager::OnDisable() {
    if (!subscribed_) return;
    AddsCalling::onGamePaused.Remove(this, &LevelPlayAdsManager::OnAplicationPaused);
    subscribed_ = false;
}

void LevelPlayAdsManager::Start() { StartRoutine(StartUp()); }

void LevelPlayAdsManager::OnDestroy() {
    // The listener's lambda captures this, so it has to be removed before the object goes away. A
    // token of 0 means nothing is registered.
    if (sdk_ && listener_) sdk_->RemoveListener(listener_);
    listener_ = 0;
}

void LevelPlayAdsManager::OnAplicationPaused(bool isPaused) {
    Print(isPaused ? "application paused" : "application resumed");
    if (platform::LevelPlaySdkSim* sdk = Sdk()) sdk->SetAppPaused(isPaused);
}

void LevelPlayAdsManager::ClearMemory() { AdsManager::Unload_Resources(); }

void LevelPlayAdsManager::Validate_IronSource() {
    if (platform::LevelPlaySdkSim* sdk = Sdk()) sdk->ValidateIntegration();
}

// ------------------------------------------------------------------ start-up

platform::Routine LevelPlayAdsManager::StartUp() {
    platform::LevelPlaySdkSim* sdk = Sdk();
    if (!sdk) {
        platform::Log::Error("LevelPlay: the engine has no LevelPlay service; ads of this network stay off");
        co_return;
    }
    // Registered ahead of Initialise so the InitCompleted callback cannot be missed. The token
    // check stops a second run from adding another listener and handling each event twice.
    if (!listener_) listener_ = sdk->AddListener([this](const SdkCallback& c) { OnSdkCallback(c); });
    sdk->SetPauseGame(true);
    if (AddIds::JsonLink.Get().empty()) {
        co_await platform::RealSeconds(kNoRemoteWait);
    } else {
        // The deadline is an absolute time fixed once, in unscaled time, so it still arrives when
        // game time is stopped. Start-up continues on whichever comes first, the loaded ids or the
        // deadline.
        const double giveUp = platform::Time::UnscaledTime() + kIdsWaitSeconds;
        co_await platform::Until(
            [giveUp] { return AdsProvider::Is_JsonLoaded.Get() || platform::Time::UnscaledTime() >= giveUp; });
        if (!AdsProvider::Is_JsonLoaded) Print("the remote ad ids did not arrive; the built-in app key is used");
    }
    Print("starting");
    Validate_IronSource();
    sdk->SetMetaData("Pangle_COPPA", "0");
    sdk->SetMetaData("InMobi_AgeRestricted", "false");
    Print("engine version: simulated LevelPlay SDK");
    Print("initialising");
    // Subscribed before initialisation so that it is in place ahead of the first impression. The
    // service is optional.
    if (auto* tenjin = GetEngine().FindService<platform::TenjinSim>()) tenjin->SubscribeIronSourceImpressions();
    // The key is read only here, after the wait, so a value stored during the wait is the one
    // used.
    sdk->Initialise(AddIds::LevelPlayAppkey.Get());
}

void LevelPlayAdsManager::OnInitialised() {
    // A repeated init callback is ignored; otherwise both units would be created again and a
    // running reload restarted.
    if (initialised_) return;
    initialised_ = true;
    Print("initialisation completed");
    sdk_->CreateAd(AdFormat::Interstitial, kInterstitialUnit);
    sdk_->CreateAd(AdFormat::Rewarded, kRewardedUnit);
    LoadAds();
}

// ------------------------------------------------------------------ reload

void LevelPlayAdsManager::LoadAds() {
    // Stopping the earlier routine leaves at most one reload pending, and its delays begin again.
    // A second call 0.3 s after the first moves the loads from 0.5 s to 0.8 s and the app-open
    // release from 1.0 s to 1.3 s.
    if (LoadingCoroutine) StopRoutine(LoadingCoroutine);
    LoadingCoroutine = StartRoutine(ReloadRoutine());
}

platform::Routine LevelPlayAdsManager::ReloadRoutine() {
    ClearMemory();
    // Cleared before the first wait, so the mark does not stay set for the length of the reload.
    // The two waits count game time and stretch if it slows down.
    if (ZebTimer* timer = ZebTimer::Instance()) timer->IsAdPlaying = false;
    co_await platform::Seconds(kReloadStepDelay);
    LoadInterstitialUnlessReady();
    LoadRewardedUnlessReady();
    co_await platform::Seconds(kReloadStepDelay);
    if (AddsCalling* calling = AddsCalling::Instance()) calling->CanShowAppOpen = true;
}

void LevelPlayAdsManager::LoadInterstitialUnlessReady() {
    // The readiness test spares an ad that is already loaded, so LoadAds can be called at any time
    // without requesting it again.
    if (platform::LevelPlaySdkSim* sdk = Sdk(); sdk && !IsInterstitialLoaded())
        sdk->LoadAd(AdFormat::Interstitial, kInterstitialUnit);
}

void LevelPlayAdsManager::LoadRewardedUnlessReady() {
    if (platform::LevelPlaySdkSim* sdk = Sdk(); sdk && !IsRewardedLoaded()) sdk->LoadAd(AdFormat::Rewarded, kRewardedUnit);
}

platform::Routine LevelPlayAdsManager::RetryRewarded(double seconds) {
    co_await platform::RealSeconds(seconds);
    // Cleared before the load is issued, because a failure reported while the handle was still set
    // would not schedule the next retry.
    retry_ = {};
    LoadRewardedUnlessReady();
}

// ------------------------------------------------------------------ full-screen ads

bool LevelPlayAdsManager::IsInterstitialLoaded() {
    platform::LevelPlaySdkSim* sdk = Sdk();
    return sdk && sdk->IsReady(kInterstitialUnit);
}

bool LevelPlayAdsManager::IsRewardedLoaded() {
    platform::LevelPlaySdkSim* sdk = Sdk();
    return sdk && sdk->IsReady(kRewardedUnit);
}

void LevelPlayAdsManager::ShowInterstitial() {
    if (!IsInterstitialLoaded()) return;
    // The watch is armed before the SDK is asked to show, so even a callback raised inside ShowAd
    // finds it running.
    interstitial_.Begin(*this, kInterstitialUnit);
    sdk_->ShowAd(kInterstitialUnit);
}

void LevelPlayAdsManager::ShowRewarded() {
    if (!IsRewardedLoaded()) return;
    rewarded_.Begin(*this, kRewardedUnit);
    sdk_->ShowAd(kRewardedUnit);
}

// ------------------------------------------------------------------ events

void LevelPlayAdsManager::OnSdkCallback(const SdkCallback& c) {
    if (c.event == SdkEvent::InitCompleted) {
        OnInitialised();
        return;
    }
    // Revenue is taken out before the format switch, so it is handled in one place for every
    // format, including the medium rectangle, whose other events are dropped below.
    if (c.event == SdkEvent::Revenue) {
        Impression(c);
        return;
    }
    switch (c.format) {
        case AdFormat::Interstitial: OnInterstitialEvent(c); return;
        case AdFormat::Rewarded: OnRewardedEvent(c); return;
        case AdFormat::Banner: OnBannerEvent(c); return;
        case AdFormat::MediumRectangle: return;
    }
}

void LevelPlayAdsManager::OnInterstitialEvent(const SdkCallback& c) {
    switch (c.event) {
        case SdkEvent::Loaded: Print("interstitial ready: " + Text(c)); return;
        case SdkEvent::LoadFailed: Print("interstitial load failed: " + Text(c)); return;
        case SdkEvent::Displayed:
            Print("interstitial opened: " + Text(c));
            Print("interstitial show succeeded: " + Text(c));
            interstitial_.Displayed(*this);
            return;
        case SdkEvent::Clicked: Print("interstitial clicked: " + Text(c)); return;
        // A failed show and a closed one finish alike: the watch is ended first, then the reload
        // fetches the next ad and releases the ad-playing mark.
        case SdkEvent::DisplayFailed:
            Print("interstitial show failed: " + Text(c));
            interstitial_.Ended(*this);
            LoadAds();
            return;
        case SdkEvent::Hidden:
            Print("interstitial closed: " + Text(c));
            interstitial_.Ended(*this);
            LoadAds();
            return;
        case SdkEvent::InfoChanged: Print("interstitial info changed: " + Text(c)); return;
        default: return;
    }
}

void LevelPlayAdsManager::OnRewardedEvent(const SdkCallback& c) {
    switch (c.event) {
        case SdkEvent::Loaded:
            Print("rewarded video available: " + Text(c));
            // A successful load returns the retry delays to their first entry. A retry still
            // waiting is left alone; when it fires it finds the ad ready and requests nothing.
            retryIndex_ = 0;
            return;
        case SdkEvent::LoadFailed:
            Print("rewarded video unavailable: " + Text(c));
            // One retry waits at a time, and failures arriving meanwhile neither start another nor
            // lengthen the delay. The index stops at the last entry: with three delays, successive
            // failures use entries 0, 1, 2, 2 and so on.
            if (!retry_) {
                retry_ = StartRoutine(RetryRewarded(kRetryDelays[retryIndex_]));
                if (retryIndex_ + 1 < kRetryDelays.size()) ++retryIndex_;
            }
            return;
        case SdkEvent::Displayed:
            Print("rewarded video opened: " + Text(c));
            rewarded_.Displayed(*this);
            return;
        case SdkEvent::Clicked: Print("rewarded video clicked: " + Text(c)); return;
        case SdkEvent::DisplayFailed:
            Print("rewarded video show failed: " + Text(c));
            rewarded_.Ended(*this);
            LoadAds();
            return;
        case SdkEvent::Hidden:
            Print("rewarded video closed: " + Text(c));
            rewarded_.Ended(*this);
            LoadAds();
            return;
        case SdkEvent::Rewarded:
            Print("rewarded video rewarded: " + Text(c));
            // The claim hangs on the SDK's Rewarded event alone, so a video that is merely closed
            // claims nothing here.
            if (AddsCalling* calling = AddsCalling::Instance()) calling->ClaimReward();
            return;
        case SdkEvent::InfoChanged: Print("rewarded video info changed: " + Text(c)); return;
        default: return;
    }
}

void LevelPlayAdsManager::Impression(const SdkCallback& c) {
    const bool fullScreen = c.format == AdFormat::Interstitial || c.format == AdFormat::Rewarded;
    // A full-screen report must pass its own show's watch, which keeps one show from being counted
    // twice. Banner reports skip the test, since one unit can report again after each refresh.
    if (fullScreen && !(c.format == AdFormat::Interstitial ? interstitial_ : rewarded_).TakeRevenue()) return;
    detail::LevelPlayImpressionData data;
    data.adNetwork = c.info.network;
    data.instanceName = c.adUnit;
    data.adUnit = UnitKind(c.format);
    data.revenue = c.info.revenue;
    detail::LogLevelPlayRevenue(&data);  // a report without revenue sends nothing
}

// ------------------------------------------------------------------ banner

void LevelPlayAdsManager::ShowBanner() {
    LandscapeLeft();
    // Runs before the checks below, so a banner type of None still hides the current banner and
    // then creates nothing.
    if (AddsCalling* calling = AddsCalling::Instance()) calling->HideBanner();
    const Adds* adds = Adds::Instance();
    if (!adds || adds->Banner == Adds::BannerType::None) return;
    platform::LevelPlaySdkSim* sdk = Sdk();
    if (!sdk) return;
    // A new unit has shown no ad yet. A stale true would make its first failed load look like a
    // failed refresh and suppress the fail-over.
    bannerHasAd_ = false;
    if (!sdk->CreateBanner(kBannerUnit, adds->isIpad() ? platform::BannerSize::Tablet : platform::BannerSize::Phone,
                           platform::BannerPosition::TopCenter))
        Print("banner refused: the SDK is not initialised yet");
}

void LevelPlayAdsManager::HideBanner() {
    // The unit is destroyed rather than concealed, so the next ShowBanner has to create it again.
    if (platform::LevelPlaySdkSim* sdk = Sdk()) sdk->DestroyBanner(kBannerUnit);
    bannerHasAd_ = false;
    if (HideBannerHandler::TutorialDone())
        if (HideBannerHandler* handler = HideBannerHandler::Instance()) handler->HideWithFailed(false);
}

void LevelPlayAdsManager::OnBannerEvent(const SdkCallback& c) {
    // Stays null until the tutorial is done, which switches off each use of the hide button in the
    // cases below.
    HideBannerHandler* handler = HideBannerHandler::TutorialDone() ? HideBannerHandler::Instance() : nullptr;
    switch (c.event) {
        case SdkEvent::Loaded: {
            Print("banner loaded: " + Text(c));
            isLevelPlayBannerLoaded = true;
            bannerHasAd_ = true;
            // The network ad now fills the banner's place, so both in-house banners give way.
            HideSlot(&IH_AdsManager::TopBanner);
            HideSlot(&IH_AdsManager::SmartBanner);
            if (handler) {
                const Adds* adds = Adds::Instance();
                // Without an Adds instance the phone height is used.
                const bool tablet = adds && adds->isIpad();
                handler->ShowBannerHideBtn(detail::ScreenDensity(), static_cast<float>(kHideButtonWidth),
                                           static_cast<float>(tablet ? kTabletHideButtonHeight : kPhoneHideButtonHeight),
                                           true, std::string(), false);
            }
            return;
        }
        case SdkEvent::LoadFailed: {
            Print("banner load failed: " + Text(c));
            if (bannerHasAd_) return;  // a failed refresh keeps the ad on screen
            isLevelPlayBannerLoaded = false;
            AddsCalling* calling = AddsCalling::Instance();
            // Reached only when this unit has no ad to keep. The other adapter is asked for a
            // banner only if fail-over is enabled; otherwise the failure just updates the loaded
            // flag.
            if (calling && calling->ShowFailOverBanner) {
                if (AppLovinAdsManager* max = AppLovinAdsManager::Instance()) max->ShowBanner();
                if (handler) handler->HideWithFailed(true);
            }
            return;
        }
        case SdkEvent::Clicked:
            Print("banner clicked: " + Text(c));
            if (AddsCalling* calling = AddsCalling::Instance()) calling->RestrictAppOpenOnClickedEvents();
            // Stays set until the Collapsed event reports that the screen opened by the banner was
            // dismissed.
            IsBannerAdClicked = true;
            return;
        case SdkEvent::Expanded: Print("banner screen presented: " + Text(c)); return;
        case SdkEvent::LeftApplication: Print("banner left application: " + Text(c)); return;
        case SdkEvent::Collapsed:
            Print("banner screen dismissed: " + Text(c));
            if (handler) handler->HideWithFailed(true);
            IsBannerAdClicked = false;
            return;
        default: return;
    }
}

platform::Routine LevelPlayAdsManager::InvokeBannerAgain(bool CallBanner) {
    // The orientation is set again after a short delay, and the banner is requested only once that
    // frame has ended. With CallBanner false, only the orientation is restored.
    co_await platform::Seconds(kBannerAgainDelay);
    LandscapeLeft();
    co_await platform::EndOfFrame();
    if (CallBanner)
        if (AddsCalling* calling = AddsCalling::Instance()) calling->ShowBanner();
}

void LevelPlayAdsManager::Describe(platform::TypeBuilder<LevelPlayAdsManager>& t) {
    t.Method("LoadAds", &LevelPlayAdsManager::LoadAds);
    t.Method("ShowBanner", &LevelPlayAdsManager::ShowBanner);
    t.Method("HideBanner", &LevelPlayAdsManager::HideBanner);
    t.Method("Validate_IronSource", &LevelPlayAdsManager::Validate_IronSource);
    // The public name maps to the starter method, because calling the coroutine directly would
    // only return a Routine that still has to be started.
    t.Method("InvokeBannerAgain", &LevelPlayAdsManager::StartInvokeBannerAgain);
}

TAVREL_REGISTER_COMPONENT(LevelPlayAdsManager)

}  // namespace ads
