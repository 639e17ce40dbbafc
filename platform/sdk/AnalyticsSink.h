#pragma once
// Where the analytics simulators deliver events: an optional JSON-lines file
// (one object per line, flushed per line) and every live AnalyticsCapture.
// Line format:
//   {"kind":"analytics","service":"firebase","event":"ad_impression",
//    "params":[{"name":"ad_platform","value":"AppLovin"},{"name":"value","value":0.02}]}
// Thread-safe: the Firebase dependency check may deliver from its thread.
#include <string>

#include "platform/sdk/AnalyticsEvent.h"

namespace platform {

class AnalyticsCapture;

class AnalyticsSink {
public:
    // Opens (truncates) `path`; later events are appended to it. An empty path
    // closes the file. Returns false, logging an error, when it cannot be opened.
    static bool SetEventsFile(const std::string& path);
    static void CloseEventsFile() { SetEventsFile({}); }
    static std::string EventsFile();

    static void Deliver(const AnalyticsEvent& event);

    // The JSON line written for `event` (without the newline).
    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    friend class AnalyticsCapture;
    static void AddCapture(AnalyticsCapture* capture);
    static void RemoveCapture(AnalyticsCapture* capture);
};

}  // namespace platform
