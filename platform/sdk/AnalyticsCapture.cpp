/*
 * Keeps a copy of each event a sink delivers while the object is registered, and answers queries
 * on those copies. The sink calls Record with its own mutex held and the capture's mutex is taken
 * inside it, so a query must not call the sink while holding the capture's lock.
 */
#include "platform/sdk/AnalyticsCapture.h"

#include <algorithm>

#include "platform/sdk/AnalyticsSink.h"

namespace platform {

AnalyticsCapture::AnalyticsCapture() : AnalyticsCapture(AnalyticsSink::Current()) {}
AnalyticsCapture::AnalyticsCapture(AnalyticsSink& sink) : sink_(sink) { sink_.AddCapture(this); }
// Waits for the sink's mutex, so a delivery in progress ends before the members go. The sink must
// outlive the capture.
AnalyticsCapture::~AnalyticsCapture() { sink_.RemoveCapture(this); }

void AnalyticsCapture::Record(const AnalyticsEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

std::vector<AnalyticsEvent> AnalyticsCapture::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> AnalyticsCapture::Names(std::string_view service) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& e : events_)
        if (e.service == service) names.push_back(e.name);
    return names;
}

std::size_t AnalyticsCapture::Count(std::string_view service, std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](const AnalyticsEvent& e) {
        return e.service == service && e.name == name;
    }));
}

void AnalyticsCapture::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace platform
