/*
 * Turns the paid impression data of two ad networks into parameter lists of one shape and logs
 * them under one event name. Building is kept apart from sending, so a LevelPlay report that gives
 * no list ends before Firebase is touched, while a MAX impression is passed on whatever its
 * revenue.
 */
#include "ads/engagement/AdRevenueEvent.h"

#include "platform/sdk/FirebaseAnalyticsSim.h"

namespace ads::detail {
namespace {
constexpr const char* kCurrency = "USD";
}  // namespace

std::vector<platform::AnalyticsParam> MaxRevenueParameters(const MaxPaidImpression& impression) {
    return {{"ad_platform", std::string("AppLovin")},
            {"ad_source", impression.networkName},
            {"ad_unit_name", impression.adUnitIdentifier},
            {"ad_format", impression.adFormat},
            {"value", impression.revenue},
            {"currency", std::string(kCurrency)}};
}

std::optional<std::vector<platform::AnalyticsParam>> LevelPlayRevenueParameters(
    const LevelPlayImpressionData* report) {
    // Tests whether a revenue is present, not its size: a report with a revenue of 0.0 still gives
    // an event.
    if (!report || !report->revenue) return std::nullopt;
    // The names do not line up with the report's fields: adUnit is the kind of ad and goes to
    // "ad_format", while instanceName fills "ad_unit_name".
    return std::vector<platform::AnalyticsParam>{{"ad_platform", std::string("ironSource")},
                                                 {"ad_source", report->adNetwork},
                                                 {"ad_unit_name", report->instanceName},
                                                 {"ad_format", report->adUnit},
                                                 {"currency", std::string(kCurrency)},
                                                 {"value", *report->revenue}};
}

bool LogMaxRevenue(const MaxPaidImpression& impression) {
    platform::FirebaseAnalyticsSim::Current().LogEvent(kRevenueEventName, MaxRevenueParameters(impression));
    return true;
}

bool LogLevelPlayRevenue(const LevelPlayImpressionData* report) {
    auto params = LevelPlayRevenueParameters(report);
    if (!params) return false;
    platform::FirebaseAnalyticsSim::Current().LogEvent(kRevenueEventName, std::move(*params));
    return true;
}

}  // namespace ads::detail
