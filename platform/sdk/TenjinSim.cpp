#include "platform/sdk/TenjinSim.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsSink.h"

namespace platform {
namespace detail {
namespace {
TenjinSim* g_currentTenjin = nullptr;
}  // namespace
}  // namespace detail

const char* TenjinAppStoreName(TenjinAppStore store) {
    switch (store) {
        case TenjinAppStore::Unspecified: return "unspecified";
        case TenjinAppStore::GooglePlay: return "googleplay";
        case TenjinAppStore::AmazonStore: return "amazon";
        case TenjinAppStore::Other: return "other";
    }
    return "?";
}

const char* MediationSdkName(MediationSdk sdk) {
    return sdk == MediationSdk::AppLovinMax ? "applovin_max" : "ironsource";
}

TenjinSim::TenjinSim() {
    if (!detail::g_currentTenjin) detail::g_currentTenjin = this;
}

TenjinSim::~TenjinSim() {
    if (detail::g_currentTenjin == this) detail::g_currentTenjin = nullptr;
}

TenjinSim* TenjinSim::Current() { return detail::g_currentTenjin; }
void TenjinSim::SetCurrent(TenjinSim* sim) { detail::g_currentTenjin = sim; }

TenjinSim* TenjinSim::GetInstance(const std::string& apiKey) {
    TenjinSim* sim = Current();
    if (!sim) return nullptr;
    if (apiKey.empty()) Log::Warning("Tenjin: the API key is empty");
    sim->apiKey_ = apiKey;
    return sim;
}

void TenjinSim::Connect() {
    if (connected_) return;
    if (apiKey_.empty()) {
        Log::Warning("Tenjin: cannot connect without an API key");
        return;
    }
    connected_ = true;
    AnalyticsSink::Deliver({"tenjin", "connect", {{"app_store", std::string(TenjinAppStoreName(appStore_))}}});
    while (!pending_.empty()) {
        AnalyticsSink::Deliver(pending_.front());
        pending_.pop_front();
    }
    if (droppedPending_ > 0) {
        Log::Warning("Tenjin: " + std::to_string(droppedPending_) + " events from before connecting were dropped");
        droppedPending_ = 0;
    }
}

void TenjinSim::Deliver(AnalyticsEvent event) {
    if (connected_) {
        AnalyticsSink::Deliver(event);
        return;
    }
    if (pending_.size() == kMaxPending) {
        pending_.pop_front();
        ++droppedPending_;
    }
    pending_.push_back(std::move(event));
}

void TenjinSim::SendEvent(std::string_view name) {
    if (name.empty()) {
        Log::Warning("Tenjin: event without a name dropped");
        return;
    }
    Deliver({"tenjin", std::string(name), {}});
}

void TenjinSim::ReportImpression(MediationSdk sdk, const ImpressionRevenue& impression) {
    if (!IsSubscribed(sdk)) return;
    Deliver({"tenjin",
             "impression_revenue",
             {{"mediation", std::string(MediationSdkName(sdk))},
              {"ad_network", impression.network},
              {"ad_unit", impression.adUnit},
              {"ad_format", impression.adFormat},
              {"revenue", impression.revenue},
              {"currency", impression.currency}}});
    impressionListeners_.Raise(sdk, impression);
}

}  // namespace platform
