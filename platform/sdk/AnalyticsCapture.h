#pragma once
// Records every analytics event delivered to a sink while it exists
// (registers on construction, unregisters on destruction). For tests.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/AnalyticsEvent.h"

namespace platform {

class AnalyticsSink;

class AnalyticsCapture {
public:
    // Records what the current engine's sink receives.
    AnalyticsCapture();
    explicit AnalyticsCapture(AnalyticsSink& sink);
    ~AnalyticsCapture();
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    std::vector<AnalyticsEvent> Events() const;
    // Names of the events of `service` ("firebase", "tenjin"), in order.
    std::vector<std::string> Names(std::string_view service) const;
    std::size_t Count(std::string_view service, std::string_view name) const;
    void Clear();

private:
    friend class AnalyticsSink;
    void Record(const AnalyticsEvent& event);

    AnalyticsSink& sink_;
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
