#pragma once
// The ad revenue event the two network adapters send straight to Firebase,
// not cleaned: "ad_impression" with six parameters whose order differs by
// network — MAX lists "value" before "currency", LevelPlay "currency" before
// "value". Revenue is in US dollars.
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsEvent.h"

namespace ads::detail {

inline constexpr const char* kRevenueEventName = "ad_impression";

// A paid MAX impression of a banner, interstitial, rewarded or
// medium-rectangle ad unit.
struct MaxPaidImpression {
    std::string networkName;       // the network that served it
    std::string adUnitIdentifier;  // the MAX ad unit
    std::string adFormat;          // as MAX reports it
    double revenue = 0.0;
};

// One LevelPlay impression data report.
struct LevelPlayImpressionData {
    std::string adNetwork;
    std::string instanceName;
    std::string adUnit;             // the ad unit kind
    std::optional<double> revenue;  // none: the report carries no revenue
};

std::vector<platform::AnalyticsParam> MaxRevenueParameters(const MaxPaidImpression& impression);
// Nothing for an empty report (nullptr) or one without revenue.
std::optional<std::vector<platform::AnalyticsParam>> LevelPlayRevenueParameters(
    const LevelPlayImpressionData* report);

// Send the event to the current Firebase service. False when none runs, or
// when the LevelPlay report gives no event.
bool LogMaxRevenue(const MaxPaidImpression& impression);
bool LogLevelPlayRevenue(const LevelPlayImpressionData* report);

}  // namespace ads::detail
