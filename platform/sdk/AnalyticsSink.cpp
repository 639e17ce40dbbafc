/*
 * Turns events and SDK records into single JSON lines, appends them to an optional file, and
 * passes analytics events on to the registered captures. Deliver serves both destinations, while
 * WriteTimeline goes through WriteRecord and reaches the file alone. One mutex guards the file
 * handle, its path and the capture list, so lines from different threads do not mix.
 */
#include "platform/sdk/AnalyticsSink.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsCapture.h"

namespace platform {

AnalyticsSink::~AnalyticsSink() {
    if (file_) std::fclose(file_);
}

AnalyticsSink& AnalyticsSink::Current() { return Engine::Current().Service<AnalyticsSink>(); }

bool AnalyticsSink::SetEventsFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The old file is closed before the new one is tried, so a failed open leaves the sink with no
    // file and an empty path.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Log::Error("Analytics events file cannot be opened: " + path);
        return false;
    }
    path_ = path;
    return true;
}

std::string AnalyticsSink::EventsFile() const {
    std::lock_guard lock(mutex_);
    return path_;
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
    // The ordered JSON type keeps members in insertion order, so the assignments here fix the
    // layout of the line.
    line["params"] = std::move(params);
    // Names come from callers; invalid UTF-8 is replaced rather than thrown on.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSink::Deliver(const AnalyticsEvent& event) {
    std::lock_guard lock(mutex_);
    if (file_) {
        const std::string line = ToJsonLine(event);
        std::fprintf(file_, "%s\n", line.c_str());
        std::fflush(file_);
    }
    // Runs under the sink's mutex, which is not recursive: Record must not call back into the
    // sink. The list cannot change during the loop, as adding and removing take the same mutex.
    for (AnalyticsCapture* capture : captures_) capture->Record(event);
}

bool AnalyticsSink::HasEventsFile() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

// Builds the text without touching the sink's state. Time is rounded to the nearest millisecond by
// adding a half and truncating: 12.3456 s becomes 12346.1, then 12346, and is written as 12.346.
std::string AnalyticsSink::ToTimelineLine(std::string_view service, double seconds, std::string_view entry,
                                          std::string_view name, const std::vector<AnalyticsParam>& params) {
    nlohmann::ordered_json line;
    line["kind"] = "sdk";
    line["service"] = std::string(service);
    // Milliseconds are enough to read the order and the gaps.
    line["t"] = static_cast<double>(static_cast<long long>(seconds * 1000.0 + 0.5)) / 1000.0;
    line["entry"] = std::string(entry);
    line["event"] = std::string(name);
    auto list = nlohmann::ordered_json::array();
    for (const auto& p : params) {
        nlohmann::ordered_json item;
        item["name"] = p.name;
        if (p.IsText()) item["value"] = p.Text();
        else item["value"] = p.Number();
        list.push_back(std::move(item));
    }
    line["params"] = std::move(list);
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSink::WriteRecord(std::string_view jsonLine) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(file_, "%.*s\n", static_cast<int>(jsonLine.size()), jsonLine.data());
    std::fflush(file_);
}

void AnalyticsSink::WriteTimeline(std::string_view service, double seconds, std::string_view entry,
                                  std::string_view name, const std::vector<AnalyticsParam>& params) {
    // Saves building a line that has nowhere to go. The lock is released before WriteRecord takes
    // it again, and WriteRecord repeats the check in case the file was closed in between.
    if (!HasEventsFile()) return;
    WriteRecord(ToTimelineLine(service, seconds, entry, name, params));
}

void AnalyticsSink::AddCapture(AnalyticsCapture* capture) {
    std::lock_guard lock(mutex_);
    captures_.push_back(capture);
}

void AnalyticsSink::RemoveCapture(AnalyticsCapture* capture) {
    std::lock_guard lock(mutex_);
    // A pointer that is not in the list leaves it unchanged.
    captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
}

}  // namespace platform
