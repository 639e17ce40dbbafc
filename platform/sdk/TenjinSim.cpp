/*
 * Holds analytics events back until a connection is made, then hands them to the sink in the order
 * they came. SendEvent() and ReportImpression() both go through Deliver(), which picks the queue
 * or the sink by connected_. Connect() needs a key set through GetInstance() first; it sends its
 * own event, then empties the queue.
 */
#include "platform/sdk/TenjinSim.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSink.h"

namespace platform {
namespace detail {
namespace {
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
    // Any value but AppLovinMax counts as IronSource, the same split Index() uses for subscribed_.
    return sdk == MediationSdk::AppLovinMax ? "applovin_max" : "ironsource";
}

TenjinSim::TenjinSim(AnalyticsSink& sink) : sink_(sink) {}

TenjinSim::~TenjinSim() = default;

TenjinSim& TenjinSim::Current() { return Engine::Current().Service<TenjinSim>(); }

TenjinSim* TenjinSim::GetInstance(const std::string& apiKey) {
    TenjinSim* sim = &Current();
    if (apiKey.empty()) Log::Warning("Tenjin: the API key is empty");
    sim->apiKey_ = apiKey;
    return sim;
}

void TenjinSim::Connect() {
    if (connected_) return;
    // Leaves connected_ false and the queue untouched, so a later Connect() with a key still
    // delivers what was held.
    if (apiKey_.empty()) {
        Log::Warning("Tenjin: cannot connect without an API key");
        return;
    }
    connected_ = true;
    // The store is read here, so SetAppStoreType() must come before Connect() to show in this
    // event.
    sink_.Deliver({"tenjin", "connect", {{"app_store", std::string(TenjinAppStoreName(appStore_))}}});
    while (!pending_.empty()) {
        sink_.Deliver(pending_.front());
        pending_.pop_front();
    }
    if (droppedPending_ > 0) {
        Log::Warning("Tenjin: " + std::to_string(droppedPending_) + " events from before connecting were dropped");
        droppedPending_ = 0;
    }
}

void TenjinSim::Deliver(AnalyticsEvent event) {
    if (connected_) {
        sink_.Deliver(event);
        return;
    }
    // With 1000 events waiting the oldest makes room: event 1001 pushes out event 1, and
    // droppedPending_ becomes 1 for Connect() to report.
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
    // Listeners hear of the impression at once, even while its event still waits for Connect().
    impressionListeners_.Raise(sdk, impression);
}

}  // namespace platform
