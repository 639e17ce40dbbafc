#pragma once
// Where the analytics simulators deliver events: an optional JSON-lines file
// (one object per line, flushed per line) and every live AnalyticsCapture.
// Line format:
//   {"kind":"analytics","service":"firebase","event":"ad_impression",
//    "params":[{"name":"ad_platform","value":"AppLovin"},{"name":"value","value":0.02}]}
// The SDK simulators add their calls and callbacks to the same file (never to
// the captures), with the engine time, so the file reads as one timeline:
//   {"kind":"sdk","service":"max","t":12.5,"entry":"callback","event":"loaded",
//    "params":[{"name":"ad_unit","value":"inter-1"}]}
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
    // Whether an events file is open (callers skip building lines otherwise).
    bool HasEventsFile() const;
    // Appends one SDK timeline line (a record of kind "sdk") to the events file,
    // if one is open.
    // `entry`: "call", "callback", "fault" or "note".
    void WriteTimeline(std::string_view service, double seconds, std::string_view entry, std::string_view name,
                       const std::vector<AnalyticsParam>& params);
    static std::string ToTimelineLine(std::string_view service, double seconds, std::string_view entry,
                                      std::string_view name, const std::vector<AnalyticsParam>& params);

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
