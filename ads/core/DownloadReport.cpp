/*
 * Builds and writes the records that tell how a download ended. Callers fill a JSON object, add
 * request details with AddRequestFailure, and pass it to WriteDownloadReport, which drops it
 * silently when there is no engine or no sink.
 */
#include "ads/core/DownloadReport.h"

#include "platform/core/Engine.h"
#include "platform/net/HttpRequest.h"
#include "platform/sdk/AnalyticsSink.h"

namespace ads::detail {

void AddRequestFailure(nlohmann::ordered_json& record, const platform::HttpRequest& request) {
    record["failure"] = platform::HttpFailureName(request.Failure());
    if (request.StatusCode() != 0) record["status"] = request.StatusCode();
    record["error"] = Clipped(request.Error());
}

// The limit counts bytes before the dots, so a cut text is max + 3 long. The cut can split a UTF-8
// character; the replace handler in WriteDownloadReport copes with that.
std::string Clipped(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "...";
}

void WriteDownloadReport(const nlohmann::ordered_json& record) {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    platform::AnalyticsSink* sink = engine ? engine->FindService<platform::AnalyticsSink>() : nullptr;
    if (!sink) return;
    // Texts from the network may be any bytes; invalid UTF-8 is replaced.
    sink->WriteRecord(record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace ads::detail
