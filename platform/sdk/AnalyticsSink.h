#pragma once
// Where the analytics simulators deliver events: an optional JSON-lines file
// (one object per line, flushed per line) and every live AnalyticsCapture.
// Line format:
//   {"kind":"analytics","service":"firebase","event":"ad_impression",
//    "params":[{"name":"ad_platform","value":"AppLovin"},{"name":"value","value":0.02}]}
// One sink per engine (an engine service created by InstallRunServices); the
// simulators keep the sink they were given, so events never go to another
// engine's file. Thread-safe: the Firebase dependency check may deliver from
// its thread.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/AnalyticsEvent.h"

namespace platform {

class AnalyticsCapture;

class AnalyticsSink {
public:
    AnalyticsSink() = default;
    // Closes the events file.
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // The current engine's sink; MissingServiceError when it has none.
    static AnalyticsSink& Current();

    // Opens (truncates) `path`; later events are appended to it. An empty path
    // closes the file. Returns false, logging an error, when it cannot be opened.
    bool SetEventsFile(const std::string& path);
    void CloseEventsFile() { SetEventsFile({}); }
    std::string EventsFile() const;

    void Deliver(const AnalyticsEvent& event);

    // Appends `jsonLine`, one JSON object with a "kind" member other than
    // "analytics" (a diagnostic record, e.g. how a download ended), to the
    // events file when one is open. Captures do not see these.
    void WriteRecord(std::string_view jsonLine);

    // The JSON line written for `event` (without the newline).
    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    friend class AnalyticsCapture;
    void AddCapture(AnalyticsCapture* capture);
    void RemoveCapture(AnalyticsCapture* capture);

    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<AnalyticsCapture*> captures_;
};

}  // namespace platform
