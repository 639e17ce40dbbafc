#pragma once
// How the framework's own downloads ended (the ad-ids file, the country
// lookup), written as one JSON line each to the events file. The framework
// switches its log off on the phone, so a headless run shows here why the
// built-in identifiers stayed in force.
//   {"kind":"ad_ids","outcome":"failed","url":"...","failure":"http_status","status":404,"error":"HTTP 404"}
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {
class HttpRequest;
}

namespace ads::detail {

// Adds "failure" (refused, timeout, http_status, too_large, connection),
// "status" when an answer arrived, and "error" to `record`.
void AddRequestFailure(nlohmann::ordered_json& record, const platform::HttpRequest& request);
// At most `max` bytes of an untrusted text (parse errors quote the body).
std::string Clipped(std::string_view text, std::size_t max = 200);
// Writes `record` to the current engine's events file, when one is open.
void WriteDownloadReport(const nlohmann::ordered_json& record);

}  // namespace ads::detail
