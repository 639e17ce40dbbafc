#pragma once
// The ad framework with its real network adapters on the engine's SDK
// simulators, configured by a network profile written for the test, and a
// record of every SDK callback.
#include <fstream>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "ads/banner/HideBannerHandler.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/sdk/MediationSdkSim.h"

namespace adstest {

// One network's block of a profile: quick, certain timings by default; the
// fields below are the ones tests change, `extra` adds further keys.
struct Net {
    double fill = 1.0;
    double clickRate = 0.0;
    double bannerRefreshSeconds = 30.0;
    std::string extra;  // more "key": value pairs, comma separated, no key repeated
    std::string initLatency = R"({"min": 1, "max": 1})";
    std::string networks = R"([{"name": "NetA Bidding", "revenueMin": 0.01, "revenueMax": 0.01, "precision": "exact"}])";

    std::string Json() const {
        std::string s = "{\"initLatency\": " + initLatency + R"(, "loadLatency": {"min": 0.5, "max": 0.5},)"
                        R"( "watchSeconds": {"min": 2, "max": 2}, "networks": )";
        s += networks + ", \"fillRate\": " + std::to_string(fill) + ", \"clickRate\": " + std::to_string(clickRate) +
             ", \"bannerRefreshSeconds\": " + std::to_string(bannerRefreshSeconds);
        if (!extra.empty()) s += ", " + extra;
        return s + "}";
    }
};

// A profile file in a temporary folder, alive as long as this object.
struct ProfileFile {
    testsupport::TempDir dir;
    std::string path;
    ProfileFile(const Net& max, const Net& levelPlay) : path(dir.path() + "/networks.json") {
        std::ofstream(path) << "{\"max\": " << max.Json() << ", \"levelPlay\": " << levelPlay.Json() << "}";
    }
};

struct SeenCallback {
    double at = 0.0;  // unscaled seconds
    platform::SdkFlavour sdk = platform::SdkFlavour::Max;
    platform::SdkCallback callback;
};

// The world, the framework object with the real adapters, and the callbacks.
struct NetworkRig {
    ProfileFile profile;
    AdsWorld w;
    platform::SceneObject* root = nullptr;
    ads::Adds* adds = nullptr;
    ads::AddsCalling* calling = nullptr;
    ads::ZebTimer* timer = nullptr;
    ads::AppLovinAdsManager* max = nullptr;
    ads::LevelPlayAdsManager* levelPlay = nullptr;
    ads::IH_AdsManager* registry = nullptr;
    FakeSlot* inHouse = nullptr;
    FakeSlot* native = nullptr;
    FakeSlot* topBanner = nullptr;
    FakeSlot* smartBanner = nullptr;
    platform::MaxSdkSim& maxSdk;
    platform::LevelPlaySdkSim& levelPlaySdk;
    std::vector<SeenCallback> seen;
    int rewards = 0;

    explicit NetworkRig(const Net& maxNet = {}, const Net& levelPlayNet = {})
        : profile(maxNet, levelPlayNet),
          w(testsupport::WorldOptions{60.0, profile.path}),
          maxSdk(w.world.engine().Service<platform::MaxSdkSim>()),
          levelPlaySdk(w.world.engine().Service<platform::LevelPlaySdkSim>()) {
        maxToken_ = maxSdk.AddListener([this](const platform::SdkCallback& c) { Record(platform::SdkFlavour::Max, c); });
        lpToken_ = levelPlaySdk.AddListener(
            [this](const platform::SdkCallback& c) { Record(platform::SdkFlavour::LevelPlay, c); });
        ads::AdsProvider::Is_JsonLoaded = true;
        platform::Prefs::SetInt("Show_Ads", 1);
        root = &platform::SceneObject::Create("ZebAds");
        adds = &root->AddComponent<ads::Adds>();
        root->AddComponent<ads::ZebAnalytics>();
        calling = &root->AddComponent<ads::AddsCalling>();
        timer = &root->AddComponent<ads::ZebTimer>();
        max = &root->AddComponent<ads::AppLovinAdsManager>();
        levelPlay = &root->AddComponent<ads::LevelPlayAdsManager>();
        registry = &root->AddComponent<ads::IH_AdsManager>();
        inHouse = &Slot("InHouseAd", registry->InHouseAd);
        native = &Slot("Native", registry->Native);
        topBanner = &Slot("TopBanner", registry->TopBanner);
        smartBanner = &Slot("SmartBanner", registry->SmartBanner);
        w.world.Frame();  // the Starts
        timer->StopTimer();
        platform::Log::Enabled(true);
    }
    ~NetworkRig() {
        maxSdk.RemoveListener(maxToken_);
        levelPlaySdk.RemoveListener(lpToken_);
    }

    // Until both networks are initialised and their first loads are in
    // (8 s: past the settings' delayed banner request too).
    void Boot() { w.world.Seconds(8.0); }
    double Now() { return w.world.engine().UnscaledTime(); }
    std::function<void()> RewardCounter() {
        return [this] { ++rewards; };
    }
    int Count(platform::SdkFlavour sdk, platform::SdkEvent event, platform::AdFormat format) const {
        int n = 0;
        for (const auto& s : seen) n += s.sdk == sdk && s.callback.event == event && s.callback.format == format;
        return n;
    }
    // Revenue events sent to Firebase by the adapters (the facade's own
    // "ad_impression" carries no parameters).
    int RevenueEvents(const std::string& platformName) const {
        int n = 0;
        for (const auto& e : w.capture.Events())
            if (e.service == "firebase" && e.name == "ad_impression" && !e.params.empty() &&
                e.params[0].Text() == platformName)
                ++n;
        return n;
    }

private:
    void Record(platform::SdkFlavour sdk, const platform::SdkCallback& c) {
        seen.push_back({w.world.engine().UnscaledTime(), sdk, c});
    }
    FakeSlot& Slot(const std::string& label, ads::IH_AdsManager::Slot& field) {
        auto& go = platform::SceneObject::Create(label);
        auto& slot = go.AddComponent<FakeSlot>();
        auto& window = platform::SceneObject::Create(label + "Window");
        window.SetActive(false);
        slot.PromoWindow = &window;
        slot.label = label;
        field = &slot;
        return slot;
    }
    platform::ListenerToken maxToken_ = 0;
    platform::ListenerToken lpToken_ = 0;
};

}  // namespace adstest
