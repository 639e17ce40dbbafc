#pragma once
// One analytics event as delivered to a service (after the service's own
// checks): the service ("firebase", "tenjin"), the event name and its
// parameters in the order given.
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;

    bool IsText() const { return std::holds_alternative<std::string>(value); }
    const std::string& Text() const { return std::get<std::string>(value); }
    double Number() const { return std::get<double>(value); }
};

struct AnalyticsEvent {
    std::string service;
    std::string name;
    std::vector<AnalyticsParam> params;
};

}  // namespace platform
