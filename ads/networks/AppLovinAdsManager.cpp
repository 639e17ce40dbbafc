/*
 * Runs interstitial, rewarded, banner and medium rectangle ads through one MAX service. A delayed
 * start-up adds a single listener and initialises the SDK; OnSdkCallback then routes ad events by
 * format, but drops them until initialisation has completed. Each ended full-screen show leads to
 * LoadAds, which reloads both units or restarts the start-up. Banner failures may pass to
 * LevelPlay and medium rectangle failures to an in-house ad. The show calls and the callbacks
 * share the banner flags, which tell a first failure from a failed refresh.
 */
#include "ads/networks/AppLovinAdsManager.h"
#include "platform/core/Reflection.h"

#include "ads/banner/HideBannerHandler.h"
#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
#include "ads/core/SdkKeyManager.h"
#include "ads/core/ZebTimer.h"
#include "ads/engagement/AdRevenueEvent.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/networks/BannerMetrics.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/sdk/MediationSdkSim.h"
#include "platform/sdk/TenjinSim.h"

namespace ads {
namespace {

using platform::AdFormat;
using platform::BannerPosition;
using platform::SdkCallback;
using platform::SdkEvent;

constexpr double kStartDelay = 3.0;        // real seconds before the SDK is initialised
constexpr double kReloadCheckDelay = 0.2;  // game seconds before the initialisation check
constexpr double kReloadLoadDelay = 1.0;   // game seconds before the loads

bool HaveMemory() {
    const Adds* adds = Adds::Instance();
    // Before the settings exist, memory counts as sufficient, so a missing Adds instance does not
    // hold back loading.
    return !adds || adds->HaveMemory();
}

// Takes a pointer to member so the caller names a slot without holding the registry; the registry
// is looked up at each call, and without one nothing happens.
void HideSlot(IH_AdsManager::Slot IH_AdsManager::*slot) {
    if (IH_AdsManager* registry = IH_AdsManager::Instance()) registry->HideInHouseAd(registry->*slot);
}

}  // namespace

// Both watches get the same callback, since a reload covers both units and leaves alone one that
// still has an ad ready.
AppLovinAdsManager::AppLovinAdsManager()
    : interstitial_("AppLovin", [this] { LoadAds(); }), rewarded_("AppLovin", [this] { LoadAds(); }) {}
AppLovinAdsManager::~AppLovinAdsManager() = default;

void AppLovinAdsManager::Awake() {
    Accessor::Register(_Instance, this);
    sdk_ = GetEngine().FindService<platform::MaxSdkSim>();
}

void AppLovinAdsManager::Start() { InitializationCoroutine = StartRoutine(InitializationRoutine()); }

void AppLovinAdsManager::OnDestroy() {
    // The listener captures this object, so it has to be removed before the object goes; otherwise
    // the service would call into a destroyed component.
    if (sdk_ && listener_) sdk_->RemoveListener(listener_);
    listener_ = 0;
}

platform::MaxSdkSim* AppLovinAdsManager::Sdk() { return sdk_; }

void AppLovinAdsManager::Logger(const std::string& str) const {
    if (ShowDebug) platform::Log::Info(str);
}

void AppLovinAdsManager::ClearMemory() { AdsManager::Unload_Resources(); }

void AppLovinAdsManager::OpenDebugger() {
    platform::Log::Info("AppLovin: the mediation debugger is not available in this build");
}

int AppLovinAdsManager::BannerWidth() const {
    const Adds* adds = Adds::Instance();
    return adds && adds->isIpad() ? kTabletBannerWidth : kPhoneBannerWidth;
}

// ------------------------------------------------------------------ start-up

platform::Routine AppLovinAdsManager::InitializationRoutine() {
    if (HaveMemory()) co_await platform::RealSeconds(kStartDelay);
    platform::MaxSdkSim* sdk = Sdk();
    if (!sdk) {
        platform::Log::Error("AppLovin: the engine has no MAX service; ads of this network stay off");
        InitializationCoroutine = {};
        co_return;
    }
    // A restarted start-up keeps the listener it already has, as a second one would handle each
    // callback twice. It is added before Initialise so that a completion reported at once is not
    // missed.
    if (!listener_) listener_ = sdk->AddListener([this](const SdkCallback& c) { OnSdkCallback(c); });
    const auto keyAsset = SdkKeyManager::GetSdkObject();
    sdk->Initialise(keyAsset ? keyAsset->ApplovinSdkKey : std::string());
    platform::Log::Info(keyAsset ? "AppLovin: SDK key set" : "AppLovin: no SDK key asset; initialising without a key");
    Logger("Initializing");
    InitializationCoroutine = {};
}

void AppLovinAdsManager::OnInitialised() {
    if (setUp_) return;  // a restarted start-up may see a second completion
    // Set before the loads below, because OnSdkCallback discards ad events while this is false and
    // would lose an answer that came at once.
    setUp_ = true;
    if (auto* tenjin = GetEngine().FindService<platform::TenjinSim>()) tenjin->SubscribeAppLovinImpressions();
    // Interstitial, rewarded, banners, medium rectangle: the handlers of all
    // four are routed by OnSdkCallback from now on; the two full-screen units
    // load at once.
    LoadInterstitial();
    LoadRewardedAd();
}

// ------------------------------------------------------------------ reload

void AppLovinAdsManager::LoadAds() {
    // The newest call wins: a reload still waiting is stopped and its delays start over, so
    // several calls in quick succession end in one reload.
    if (LoadingCoroutine) StopRoutine(LoadingCoroutine);
    LoadingCoroutine = StartRoutine(ReloadRoutine());
}

platform::Routine AppLovinAdsManager::ReloadRoutine() {
    // Runs ahead of the HaveMemory() test further down, so that memory freed here can count
    // towards it.
    ClearMemory();
    // While a start-up is already running the check is skipped, since the SDK is expected not to
    // be ready yet and a restart would only double the work.
    if (!IsInitialising()) {
        co_await platform::Seconds(kReloadCheckDelay);
        platform::MaxSdkSim* sdk = Sdk();
        if (!sdk || !sdk->IsInitialised()) {
            // Asked a second time because a start-up may have begun during the wait above.
            if (!IsInitialising()) InitializationCoroutine = StartRoutine(InitializationRoutine());
            platform::Log::Info("MaxSdk Not Initialized ! Restarting Intialization");
            // No load is made on this path; the first completed initialisation requests both units
            // itself in OnInitialised.
            co_return;
        }
    }
    // Cleared before the wait, while app-open ads are allowed again only after it. A run that
    // passes the initialisation check takes 0.2 + 1.0 = 1.2 game seconds until the loads.
    if (ZebTimer* timer = ZebTimer::Instance()) timer->IsAdPlaying = false;
    co_await platform::Seconds(kReloadLoadDelay);
    if (HaveMemory()) {
        LoadInterstitial();
        LoadRewardedAd();
    }
    // Outside the memory test on purpose of order: app-open ads are allowed again even when
    // nothing was loaded for lack of memory.
    if (AddsCalling* calling = AddsCalling::Instance()) calling->CanShowAppOpen = true;
}

// ------------------------------------------------------------------ full-screen ads

bool AppLovinAdsManager::IsInterstitialLoaded() {
    platform::MaxSdkSim* sdk = Sdk();
    return sdk && sdk->IsReady(AddIds::AppLovinInterstitialId.Get());
}

bool AppLovinAdsManager::IsRewardedLoaded() {
    platform::MaxSdkSim* sdk = Sdk();
    return sdk && sdk->IsReady(AddIds::AppLovinRVId.Get());
}

void AppLovinAdsManager::LoadInterstitial() {
    // An ad that is ready is kept. After a rewarded show, for example, the reload leaves an unused
    // interstitial as it is.
    if (!HaveMemory() || IsInterstitialLoaded()) return;
    if (platform::MaxSdkSim* sdk = Sdk()) sdk->LoadAd(AdFormat::Interstitial, AddIds::AppLovinInterstitialId.Get());
}

void AppLovinAdsManager::LoadRewardedAd() {
    if (!HaveMemory() || IsRewardedLoaded()) return;
    if (platform::MaxSdkSim* sdk = Sdk()) sdk->LoadAd(AdFormat::Rewarded, AddIds::AppLovinRVId.Get());
}

void AppLovinAdsManager::ShowInterstitial() {
    if (!IsInterstitialLoaded()) return;
    // The watch is begun before the ad is shown, so it is prepared for events that arrive during
    // ShowAd, and the unit shown is the one it recorded. Sdk() needs no null test here, because
    // IsInterstitialLoaded() is true only when the service exists.
    interstitial_.Begin(*this, AddIds::AppLovinInterstitialId.Get());
    Sdk()->ShowAd(interstitial_.Unit());
}

void AppLovinAdsManager::ShowRewarded() {
    if (!HaveMemory() || !IsRewardedLoaded()) return;
    rewarded_.Begin(*this, AddIds::AppLovinRVId.Get());
    Sdk()->ShowAd(rewarded_.Unit());
}

void AppLovinAdsManager::OnFullScreenEvent(detail::ShowWatch& watch, const SdkCallback& c, bool rewarded) {
    switch (c.event) {
        case SdkEvent::Loaded:
            platform::Log::Info(rewarded ? "Loaded Rewarded" : "Loaded Inter");
            return;
        case SdkEvent::LoadFailed:
            platform::Log::Info("AppLovin: " + c.error.message + " (" + std::to_string(c.error.code) + ")");
            return;
        case SdkEvent::Revenue:
            // Full-screen revenue is reported only if the watch lets it through; banner and medium
            // rectangle revenue goes to Revenue() directly.
            if (watch.TakeRevenue()) Revenue(c);
            return;
        case SdkEvent::Displayed:
            watch.Displayed(*this);
            return;
        // A show that failed ends like one that was closed: the watch must be finished and new ads
        // requested, or a failed display would leave no reload behind it.
        case SdkEvent::Hidden:
        case SdkEvent::DisplayFailed:
            if (c.event == SdkEvent::DisplayFailed)
                platform::Log::Info("AppLovin: " + c.error.message + " (" + std::to_string(c.error.code) + ")");
            watch.Ended(*this);
            LoadAds();
            return;
        case SdkEvent::Rewarded:
            // The reward hangs on this event and not on Hidden, so closing the ad without it
            // claims nothing. The flag keeps an interstitial from ever claiming one.
            if (rewarded)
                if (AddsCalling* calling = AddsCalling::Instance()) calling->ClaimReward();
            return;
        default:
            return;
    }
}

// ------------------------------------------------------------------ events

void AppLovinAdsManager::OnSdkCallback(const SdkCallback& c) {
    // Handled before the setUp_ test, because this is the event that makes setUp_ true.
    if (c.event == SdkEvent::InitCompleted) {
        OnInitialised();
        return;
    }
    if (!setUp_) return;
    switch (c.format) {
        case AdFormat::Interstitial: OnFullScreenEvent(interstitial_, c, false); return;
        case AdFormat::Rewarded: OnFullScreenEvent(rewarded_, c, true); return;
        case AdFormat::Banner: OnBannerEvent(c); return;
        case AdFormat::MediumRectangle: OnMediumRectangleEvent(c); return;
    }
}

void AppLovinAdsManager::Revenue(const SdkCallback& c) {
    // Only presence is tested: a reported revenue of 0 is still logged, while a missing value
    // gives a warning and no event.
    if (!c.info.revenue) {
        platform::Log::Warning("AppLovin: an impression of '" + c.adUnit + "' came without revenue; no revenue event");
        return;
    }
    detail::MaxPaidImpression impression;
    impression.networkName = c.info.network;
    impression.adUnitIdentifier = c.adUnit;
    impression.adFormat = platform::AdFormatName(c.format);
    impression.revenue = *c.info.revenue;
    detail::LogMaxRevenue(impression);
}

// ------------------------------------------------------------------ banners

void AppLovinAdsManager::CreateBannerAt(const std::string& unit, BannerPosition position) {
    platform::MaxSdkSim* sdk = Sdk();
    if (!sdk) return;
    const Adds* adds = Adds::Instance();
    const bool tablet = adds && adds->isIpad();
    // A new banner counts as in use at once, but as having no ad. If bannerHasAd_ kept an old true
    // value, the first failure of the new banner would look like a failed refresh and no
    // replacement would be shown.
    if (unit == AddIds::AppLovinBannerId.Get()) {
        FirstBanner = true;
        bannerHasAd_[0] = false;
    } else if (unit == AddIds::AppLovinBanner2Id.Get()) {
        SecondBanner = true;
        bannerHasAd_[1] = false;
    }
    // The width and show calls refer to the banner by its unit, so it has to be created first.
    sdk->CreateBanner(unit, tablet ? platform::BannerSize::Tablet : platform::BannerSize::Phone, position);
    sdk->SetBannerWidth(unit, BannerWidth());
    sdk->ShowBanner(unit);
}

void AppLovinAdsManager::ShowBanner() {
    if (AddsCalling* calling = AddsCalling::Instance()) calling->HideBanner();
    Adds* adds = Adds::Instance();
    if (!adds) return;
    switch (adds->Banner) {
        case Adds::BannerType::TopBanner:
            CreateBannerAt(AddIds::AppLovinBannerId.Get(), BannerPosition::TopCenter);
            return;
        case Adds::BannerType::SmartBanner:
            switch (adds->smartType) {
                case Adds::SmartType::Single: CreateSmartSingleBanner(); return;
                case Adds::SmartType::Dual: CreateDualBanner(); return;
                case Adds::SmartType::Hybrid: {
                    hybridValue = platform::Random::Range(0, 2);
                    // The drawn type is written over Hybrid, so the choice is made once and later
                    // calls take the Single or Dual branch directly. A draw of 1 gives Dual and is
                    // logged as "BannerType 2"; otherwise it is Single and "BannerType 1".
                    adds->smartType = hybridValue == 1 ? Adds::SmartType::Dual : Adds::SmartType::Single;
                    if (AddsCalling* calling = AddsCalling::Instance()) calling->ShowBanner();
                    AdsManager::Analytics(hybridValue == 1 ? "BannerType 2" : "BannerType 1");
                    return;
                }
            }
            return;
        case Adds::BannerType::None:
            return;
    }
}

void AppLovinAdsManager::CreateSmartSingleBanner() {
    CreateBannerAt(AddIds::AppLovinBannerId.Get(), BannerPosition::TopCenter);
}

void AppLovinAdsManager::CreateDualBanner() {
    // The two halves need different units, because the service and the flags here tell banners
    // apart by unit alone.
    CreateBannerAt(AddIds::AppLovinBannerId.Get(), BannerPosition::TopLeft);
    CreateBannerAt(AddIds::AppLovinBanner2Id.Get(), BannerPosition::TopRight);
}

void AppLovinAdsManager::CreateLeftBanner() { CreateBannerAt(AddIds::AppLovinBannerId.Get(), BannerPosition::TopLeft); }

void AppLovinAdsManager::CreateRightBanner() {
    CreateBannerAt(AddIds::AppLovinBanner2Id.Get(), BannerPosition::TopRight);
}

void AppLovinAdsManager::HideBanner() {
    const std::string& first = AddIds::AppLovinBannerId.Get();
    const std::string& second = AddIds::AppLovinBanner2Id.Get();
    if (platform::MaxSdkSim* sdk = Sdk()) {
        // Banners are destroyed and not just hidden, which fits CreateBannerAt making a new one
        // for each show. The medium rectangle is treated differently and kept.
        sdk->DestroyBanner(first);
        sdk->DestroyBanner(second);
    }
    bannerHasAd_[0] = bannerHasAd_[1] = false;
    if (HideBannerHandler::TutorialDone())
        if (HideBannerHandler* handler = HideBannerHandler::Instance()) {
            // False is passed here for a wanted hide; BannerLoadFailed passes true for the same
            // argument.
            handler->HideWithFailed(first, false);
            handler->HideWithFailed(second, false);
        }
}

void AppLovinAdsManager::HideBanner(const std::string& id) {
    // Removes one unit only and, unlike the version without arguments, does not inform
    // HideBannerHandler.
    if (platform::MaxSdkSim* sdk = Sdk()) sdk->DestroyBanner(id);
    if (id == AddIds::AppLovinBannerId.Get()) bannerHasAd_[0] = false;
    else if (id == AddIds::AppLovinBanner2Id.Get()) bannerHasAd_[1] = false;
}

void AppLovinAdsManager::OnBannerEvent(const SdkCallback& c) {
    switch (c.event) {
        case SdkEvent::Loaded: BannerLoaded(c.adUnit); return;
        case SdkEvent::LoadFailed: BannerLoadFailed(c.adUnit, c); return;
        case SdkEvent::Clicked:
            if (AddsCalling* calling = AddsCalling::Instance()) calling->RestrictAppOpenOnClickedEvents();
            return;
        case SdkEvent::Revenue: Revenue(c); return;
        default: return;  // expanded, collapsed: nothing
    }
}

void AppLovinAdsManager::BannerLoaded(const std::string& unit) {
    platform::Log::Info("Loaded Banner");
    const bool first = unit == AddIds::AppLovinBannerId.Get();
    // If both units have the same identifier, the event counts for the first, in line with the
    // order of tests in CreateBannerAt.
    const bool second = !first && unit == AddIds::AppLovinBanner2Id.Get();
    if (first) bannerHasAd_[0] = true;
    if (second) bannerHasAd_[1] = true;
    HideSlot(&IH_AdsManager::TopBanner);
    HideSlot(&IH_AdsManager::SmartBanner);
    const Adds* adds = Adds::Instance();
    if (HideBannerHandler::TutorialDone())
        if (HideBannerHandler* handler = HideBannerHandler::Instance()) {
            const bool tablet = adds && adds->isIpad();
            // The smart type can still say Dual while a top banner is selected, so the banner type
            // is tested as well.
            const bool dual = adds && adds->Banner != Adds::BannerType::TopBanner &&
                              adds->smartType == Adds::SmartType::Dual;
            // Sdk() is used without a null test because this runs only in answer to a callback
            // from that service.
            const platform::MaxSdkSim::BannerLayout layout = Sdk()->Layout(unit);
            handler->ShowBannerHideBtn(detail::ScreenDensity(), static_cast<float>(layout.size.width),
                                       static_cast<float>(detail::AdaptiveBannerHeight(
                                           tablet ? kTabletBannerWidth : kPhoneBannerWidth, tablet)),
                                       false, unit, dual);
        }
    if (first) FirstBanner = true;
    if (second) SecondBanner = true;
    if (LevelPlayAdsManager* levelPlay = LevelPlayAdsManager::Instance()) levelPlay->isLevelPlayBannerLoaded = false;
}

void AppLovinAdsManager::BannerLoadFailed(const std::string& unit, const SdkCallback& c) {
    platform::Log::Info("AppLovin banner: " + c.error.message + " (" + std::to_string(c.error.code) + ")");
    // Gives 0 for the first unit, 1 for the second and -1 for neither; the -1 case skips the array
    // lookup below, which it would otherwise read out of bounds.
    const int index = unit == AddIds::AppLovinBannerId.Get() ? 0 : (unit == AddIds::AppLovinBanner2Id.Get() ? 1 : -1);
    // A failed refresh leaves the ad already on screen in place.
    if (index >= 0 && bannerHasAd_[index]) return;
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling || !calling->ShowFailOverBanner) return;
    const Adds* adds = Adds::Instance();
    if (!adds) return;
    LevelPlayAdsManager* levelPlay = LevelPlayAdsManager::Instance();
    // A single banner is replaced at once, a dual pair only when both halves have failed. If the
    // left one fails, FirstBanner turns false and the right one stays; if the right one then fails
    // too, both are destroyed and LevelPlay takes over.
    if (adds->Banner != Adds::BannerType::SmartBanner || adds->smartType == Adds::SmartType::Single) {
        if (levelPlay) levelPlay->ShowBanner();
    } else if (adds->smartType == Adds::SmartType::Dual) {
        if (index == 0) FirstBanner = false;
        if (index == 1) SecondBanner = false;
        if (!FirstBanner && !SecondBanner) {
            HideBanner();
            if (levelPlay) levelPlay->ShowBanner();
        }
    }
    if (HideBannerHandler::TutorialDone())
        if (HideBannerHandler* handler = HideBannerHandler::Instance()) handler->HideWithFailed(unit, true);
}

// ------------------------------------------------------------------ medium rectangle

void AppLovinAdsManager::ShowNativeBanner() {
    if (AddsCalling* calling = AddsCalling::Instance()) calling->HideNativeBanner();
    platform::MaxSdkSim* sdk = Sdk();
    if (!sdk) return;
    const std::string& unit = AddIds::AppLovinNativeBannerId.Get();
    // The view is created only while no ad has been loaded for it. After a load, hiding keeps the
    // view, so a later call just shows it again.
    if (!IsNativeBannerLoaded) {
        const Adds* adds = Adds::Instance();
        const bool tablet = adds && adds->isIpad();
        mediumRectangleHasAd_ = false;
        sdk->CreateBanner(unit, platform::BannerSize::MediumRectangle,
                          tablet ? BannerPosition::CenterLeft : BannerPosition::BottomLeft);
        sdk->SetBannerWidth(unit, kMediumRectangleWidth);
    } else {
        // Loaded before: it is on screen again from now, not only after its next refresh.
        IsNativeBannerShowing = true;
    }
    sdk->ShowBanner(unit);
}

void AppLovinAdsManager::HideNativeBanner() {
    // IsNativeBannerLoaded is left alone, which lets the next ShowNativeBanner reuse the hidden
    // view.
    IsNativeBannerShowing = false;
    if (platform::MaxSdkSim* sdk = Sdk()) sdk->HideBanner(AddIds::AppLovinNativeBannerId.Get());
}

void AppLovinAdsManager::OnMediumRectangleEvent(const SdkCallback& c) {
    AddsCalling* calling = AddsCalling::Instance();
    switch (c.event) {
        case SdkEvent::Loaded:
            Logger("Loaded MREC");
            IsNativeBannerLoaded = true;
            IsNativeBannerShowing = true;
            mediumRectangleHasAd_ = true;
            HideSlot(&IH_AdsManager::Native);
            // The ad may arrive after native ads were disallowed. HideNativeBanner then resets the
            // showing flag set above but keeps the loaded one, so the ad remains for later. A
            // missing AddsCalling counts as disallowed.
            if (!calling || !calling->CanShowNativeAd) HideNativeBanner();
            return;
        case SdkEvent::LoadFailed:
            platform::Log::Info("AppLovin MREC: " + c.error.message + " (" + std::to_string(c.error.code) + ")");
            if (mediumRectangleHasAd_) return;  // a failed refresh keeps the ad on screen
            IsNativeBannerLoaded = false;
            IsNativeBannerShowing = false;
            if (calling && calling->ShowFailOverNativeBanner && calling->CanShowNativeAd)
                calling->StartRoutine(calling->ShowNativeInhouseAd());
            return;
        case SdkEvent::Clicked:
            if (calling) calling->RestrictAppOpenOnClickedEvents();
            return;
        case SdkEvent::Revenue: Revenue(c); return;
        default: return;
    }
}

void AppLovinAdsManager::Describe(platform::TypeBuilder<AppLovinAdsManager>& t) {
    t.Field("ShowDebug", &AppLovinAdsManager::ShowDebug);
    t.Method("LoadAds", &AppLovinAdsManager::LoadAds);
    t.Method("ShowBanner", static_cast<void (AppLovinAdsManager::*)()>(&AppLovinAdsManager::ShowBanner));
    // HideBanner also exists with an identifier argument, so the cast is needed to pick the
    // version without one.
    t.Method("HideBanner", static_cast<void (AppLovinAdsManager::*)()>(&AppLovinAdsManager::HideBanner));
    t.Method("ShowNativeBanner", &AppLovinAdsManager::ShowNativeBanner);
    t.Method("HideNativeBanner", &AppLovinAdsManager::HideNativeBanner);
    t.Method("OpenDebugger", &AppLovinAdsManager::OpenDebugger);
}

TAVREL_REGISTER_COMPONENT(AppLovinAdsManager)

}  // namespace ads
