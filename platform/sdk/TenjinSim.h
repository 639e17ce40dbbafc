#pragma once
// Stands in for the Tenjin attribution client. Delivered events go to the
// AnalyticsSink as service "tenjin":
//   "connect"             on Connect(), parameter "app_store" (text)
//   <name>                SendEvent(name), the name as given, no parameters
//   "impression_revenue"  a paid impression of a subscribed mediation SDK:
//                         "mediation", "ad_network", "ad_unit", "ad_format"
//                         (text), "revenue" (double), "currency" (text)
// Events and impressions before Connect() are kept (up to 1000) and delivered
// in order once connected. The API key is held, never logged or written out.
//
// One simulator per engine (an engine service).
// Main thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/ListenerList.h"
#include "platform/sdk/AnalyticsEvent.h"

namespace platform {

enum class TenjinAppStore { Unspecified, GooglePlay, AmazonStore, Other };
const char* TenjinAppStoreName(TenjinAppStore store);

enum class MediationSdk { AppLovinMax, IronSource };
const char* MediationSdkName(MediationSdk sdk);  // "applovin_max", "ironsource"

struct ImpressionRevenue {
    std::string network;   // the network that served the impression
    std::string adUnit;    // ad unit identifier or instance name
    std::string adFormat;  // e.g. "INTER", "BANNER"
    double revenue = 0.0;  // in `currency`, >= 0
    std::string currency = "USD";
};

class AnalyticsSink;

class TenjinSim {
public:
    static constexpr std::size_t kMaxPending = 1000;

    // Delivers to `sink`, which must outlive the simulator.
    explicit TenjinSim(AnalyticsSink& sink);
    ~TenjinSim();
    TenjinSim(const TenjinSim&) = delete;
    TenjinSim& operator=(const TenjinSim&) = delete;

    // The current engine's simulator; MissingServiceError when it has none.
    static TenjinSim& Current();

    // The client for `apiKey`: the current engine's simulator, now holding
    // that key. An empty key is kept and warned about.
    static TenjinSim* GetInstance(const std::string& apiKey);
    bool HasApiKey() const { return !apiKey_.empty(); }

    void SetAppStoreType(TenjinAppStore store) { appStore_ = store; }
    TenjinAppStore AppStoreType() const { return appStore_; }

    // Connects (once; later calls do nothing) and delivers what was pending.
    // Without an API key it stays disconnected and warns.
    void Connect();
    bool IsConnected() const { return connected_; }

    // An empty name is dropped with a warning.
    void SendEvent(std::string_view name);

    void SubscribeAppLovinImpressions() { subscribed_[0] = true; }
    void SubscribeIronSourceImpressions() { subscribed_[1] = true; }
    bool IsSubscribed(MediationSdk sdk) const { return subscribed_[Index(sdk)]; }

    // Called by the mediation SDK simulators for every paid impression.
    // Recorded and passed to the impression listeners only when `sdk` is
    // subscribed; otherwise ignored.
    void ReportImpression(MediationSdk sdk, const ImpressionRevenue& impression);
    ListenerToken AddImpressionListener(std::function<void(MediationSdk, const ImpressionRevenue&)> listener) {
        return impressionListeners_.Add(std::move(listener));
    }
    bool RemoveImpressionListener(ListenerToken token) { return impressionListeners_.Remove(token); }

    std::size_t PendingCount() const { return pending_.size(); }

private:
    static std::size_t Index(MediationSdk sdk) { return sdk == MediationSdk::AppLovinMax ? 0 : 1; }
    void Deliver(AnalyticsEvent event);

    AnalyticsSink& sink_;
    std::string apiKey_;
    TenjinAppStore appStore_ = TenjinAppStore::Unspecified;
    bool connected_ = false;
    bool subscribed_[2] = {false, false};
    std::deque<AnalyticsEvent> pending_;
    std::size_t droppedPending_ = 0;
    ListenerList<MediationSdk, const ImpressionRevenue&> impressionListeners_{"Tenjin impression listener"};
};

}  // namespace platform
