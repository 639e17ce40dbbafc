#pragma once
// Shared pieces of the ad framework tests: a world with the platform services
// the framework uses (device, HTTP client as an engine system, analytics
// simulators and their capture), fakes of the adapters and of the pieces not
// built yet, and a builder for the framework's scene object.
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ads/banner/HideBannerHandler.h"
#include "ads/core/AdLoadingPrompt.h"
#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsProvider.h"
#include "ads/core/ZebTimer.h"
#include "ads/engagement/PopupView.h"
#include "ads/engagement/ZebAnalytics.h"
#include "ads/inhouse/CrossPromoController.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/FirebaseAnalyticsSim.h"
#include "platform/sdk/TenjinSim.h"
#include "support/TestWorld.h"

namespace adstest {

// Calls in the order they happened, across all fakes.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}
inline int TraceCount(const std::string& entry) {
    int n = 0;
    for (const auto& e : Trace()) n += e == entry;
    return n;
}

class FakeMax : public ads::AppLovinAdsManager {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool throwOnShow = false;
    bool IsInterstitialLoaded() override { return interstitialReady; }
    void ShowInterstitial() override {
        if (throwOnShow) throw std::runtime_error("network failure");
        Trace().push_back("max.ShowInterstitial");
    }
    bool IsRewardedLoaded() override { return rewardedReady; }
    void ShowRewarded() override { Trace().push_back("max.ShowRewarded"); }
    void LoadAds() override {
        Trace().push_back("max.LoadAds");
        AppLovinAdsManager::LoadAds();
    }
    void ShowBanner() override { Trace().push_back("max.ShowBanner"); }
    void CreateLeftBanner() override { Trace().push_back("max.CreateLeftBanner"); }
    void CreateRightBanner() override { Trace().push_back("max.CreateRightBanner"); }
    void HideBanner() override { Trace().push_back("max.HideBanner"); }
    void HideBanner(const std::string& id) override { Trace().push_back("max.HideBanner:" + id); }
    void HideNativeBanner() override { Trace().push_back("max.HideNativeBanner"); }
};

class FakeLevelPlay : public ads::LevelPlayAdsManager {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool IsInterstitialLoaded() override { return interstitialReady; }
    void ShowInterstitial() override { Trace().push_back("lp.ShowInterstitial"); }
    bool IsRewardedLoaded() override { return rewardedReady; }
    void ShowRewarded() override { Trace().push_back("lp.ShowRewarded"); }
    void LoadAds() override {
        Trace().push_back("lp.LoadAds");
        LevelPlayAdsManager::LoadAds();
    }
    void ShowBanner() override { Trace().push_back("lp.ShowBanner"); }
    void HideBanner() override { Trace().push_back("lp.HideBanner"); }
};

class FakeSlot : public ads::CrossPromoController {
public:
    std::string label = "slot";
    // Shows and hides at once, without descriptors or pictures: the facade's
    // tests look only at the visible state.
    void ShowAd() override {
        Trace().push_back(label + ".Show");
        if (PromoWindow) PromoWindow->SetActive(true);
        IsShowing = true;
    }
    void HideInhouseAd() override {
        Trace().push_back(label + ".Hide");
        if (PromoWindow) PromoWindow->SetActive(false);
        IsShowing = false;
    }
};

class FakePopup : public ads::PopupView {
public:
    void ShowNativeRating() override { Trace().push_back("popup.ShowNativeRating"); }
};

class FakeBannerHandler : public ads::HideBannerHandler {
public:
    void ShowTutorial() override { Trace().push_back("banner.ShowTutorial"); }
};

// A test world (with the standard services of a run and the ad framework's;
// the framework's statics start afresh in it) and short names for the
// services the framework uses.
struct AdsWorld {
    explicit AdsWorld(double fps = 60.0) : world(fps) { Trace().clear(); }
    explicit AdsWorld(const testsupport::WorldOptions& options) : world(options) { Trace().clear(); }

    // Runs frames until `done` holds or `wallSeconds` of wall-clock time
    // passed (a safety net for network tests, not a timing check).
    bool FramesUntil(const std::function<bool()>& done, double wallSeconds = 20.0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    testsupport::TestWorld world;
    platform::AnalyticsCapture capture{world.engine().Service<platform::AnalyticsSink>()};
    platform::Device& device = world.engine().Service<platform::Device>();
    platform::FirebaseAnalyticsSim& firebase = world.engine().Service<platform::FirebaseAnalyticsSim>();
    platform::TenjinSim& tenjin = world.engine().Service<platform::TenjinSim>();
    platform::HttpClient& http = world.engine().Service<platform::HttpClient>();
};

struct FrameworkOptions {
    bool withTimer = true;
    bool withProvider = false;  // AdsProvider starts the download when it first runs
    bool withSlots = true;
};

// The framework's scene object built in code (every Awake has run; call
// world.Frame() once to run the Starts).
struct Framework {
    platform::SceneObject* root = nullptr;
    ads::Adds* adds = nullptr;
    ads::AddsCalling* calling = nullptr;
    ads::ZebTimer* timer = nullptr;
    ads::ZebAnalytics* analytics = nullptr;
    ads::AdsProvider* provider = nullptr;
    FakeMax* max = nullptr;
    FakeLevelPlay* levelPlay = nullptr;
    ads::IH_AdsManager* registry = nullptr;
    FakeSlot* inHouse = nullptr;
    FakeSlot* big = nullptr;
    FakeSlot* native = nullptr;
    FakeSlot* topBanner = nullptr;
    FakeSlot* smartBanner = nullptr;
    FakePopup* popup = nullptr;
    FakeBannerHandler* bannerHandler = nullptr;
    ads::AdLoadingPrompt* prompt = nullptr;
    platform::SceneObject* panel = nullptr;

    explicit Framework(FrameworkOptions options = {}) {
        root = &platform::SceneObject::Create("ZebAds");
        adds = &root->AddComponent<ads::Adds>();
        analytics = &root->AddComponent<ads::ZebAnalytics>();
        calling = &root->AddComponent<ads::AddsCalling>();
        if (options.withTimer) timer = &root->AddComponent<ads::ZebTimer>();
        max = &root->AddComponent<FakeMax>();
        levelPlay = &root->AddComponent<FakeLevelPlay>();
        registry = &root->AddComponent<ads::IH_AdsManager>();
        if (options.withSlots) {
            inHouse = &Slot("InHouseAd", registry->InHouseAd);
            big = &Slot("Big", registry->Big);
            native = &Slot("Native", registry->Native);
            topBanner = &Slot("TopBanner", registry->TopBanner);
            smartBanner = &Slot("SmartBanner", registry->SmartBanner);
        }
        popup = &root->AddComponent<FakePopup>();
        bannerHandler = &root->AddComponent<FakeBannerHandler>();
        panel = &platform::SceneObject::Create("AdLoadingPanel");
        panel->SetActive(false);
        prompt = &root->AddComponent<ads::AdLoadingPrompt>();
        prompt->Panel = panel;
        if (options.withProvider) provider = &root->AddComponent<ads::AdsProvider>();
    }

private:
    FakeSlot& Slot(const std::string& label, ads::IH_AdsManager::Slot& field) {
        auto& go = platform::SceneObject::Create(label);
        auto& slot = go.AddComponent<FakeSlot>();
        slot.label = label;
        field = &slot;
        return slot;
    }
};

}  // namespace adstest
