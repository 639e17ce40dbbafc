#include "platform/sdk/AnalyticsSink.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsCapture.h"

namespace platform {
namespace detail {
namespace {

struct SinkState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    std::vector<AnalyticsCapture*> captures;
};

SinkState& Sink() {
    static SinkState state;
    return state;
}

}  // namespace
}  // namespace detail

bool AnalyticsSink::SetEventsFile(const std::string& path) {
    auto& s = detail::Sink();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) {
        Log::Error("Analytics events file cannot be opened: " + path);
        return false;
    }
    s.path = path;
    return true;
}

std::string AnalyticsSink::EventsFile() {
    auto& s = detail::Sink();
    std::lock_guard lock(s.mutex);
    return s.path;
}

std::string AnalyticsSink::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json line;
    line["kind"] = "analytics";
    line["service"] = event.service;
    line["event"] = event.name;
    auto params = nlohmann::ordered_json::array();
    for (const auto& p : event.params) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        if (p.IsText()) entry["value"] = p.Text();
        else entry["value"] = p.Number();
        params.push_back(std::move(entry));
    }
    line["params"] = std::move(params);
    // Names come from callers; invalid UTF-8 is replaced rather than thrown on.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSink::Deliver(const AnalyticsEvent& event) {
    auto& s = detail::Sink();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        const std::string line = ToJsonLine(event);
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    for (AnalyticsCapture* capture : s.captures) capture->Record(event);
}

void AnalyticsSink::AddCapture(AnalyticsCapture* capture) {
    auto& s = detail::Sink();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(capture);
}

void AnalyticsSink::RemoveCapture(AnalyticsCapture* capture) {
    auto& s = detail::Sink();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), capture), s.captures.end());
}

}  // namespace platform
