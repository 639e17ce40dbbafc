/*
 * Finds the player's country through two web requests made one after the other and keeps a yes/no
 * answer in the preferences. SetCountry runs as a routine: it waits, asks for the public address,
 * puts that address into the second request and parses the reply with IpApiData. Either request
 * failing ends the routine before the preference is written.
 */
#include "ads/core/GetRegion.h"
#include "platform/core/Reflection.h"

#include "ads/core/AdsConfig.h"
#include "ads/core/DownloadReport.h"
#include "ads/core/UrlEscape.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Json.h"
#include "platform/net/JsonRecordReader.h"
#include "platform/prefs/Prefs.h"

namespace ads {
namespace {

constexpr double kStartDelay = 2.0;  // real seconds
constexpr const char* kIsRussiaKey = "IsRussia";

std::string Trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Longest country name copied into the events file; the answer is untrusted.
constexpr std::size_t kMaxReportedCountry = 64;

// The step that failed ("ip_address" or "country") and why. The address
// itself is not written: it identifies the player.
void ReportFailure(const char* step, const platform::HttpRequest* request, const char* failure) {
    nlohmann::ordered_json record;
    record["kind"] = "region";
    record["outcome"] = "failed";
    record["step"] = step;
    // When a request is given, the reason is taken from it and `failure` is ignored, so callers
    // pass nullptr for whichever of the two they lack.
    if (request) {
        detail::AddRequestFailure(record, *request);
    } else {
        record["failure"] = failure;
    }
    detail::WriteDownloadReport(record);
}

}  // namespace

bool GetRegion::IpApiData::CreateFromJSON(const std::string& jsonString, IpApiData& out) {
    platform::JsonParseResult parsed = platform::ParseJson(jsonString);
    if (!parsed || !parsed.value.is_object()) return false;
    // The text is read into a local first and moved to `out` at the end, so `out` never holds a
    // half-read result.
    IpApiData data;
    platform::JsonRecordReader(parsed.value, "IpApiData").Read("country_name", data.country_name);
    out = std::move(data);
    return true;
}

// The success flag is dropped here: text that is not a JSON object gives an empty country name.
GetRegion::IpApiData GetRegion::IpApiData::CreateFromJSON(const std::string& jsonString) {
    IpApiData data;
    CreateFromJSON(jsonString, data);
    return data;
}

platform::Routine GetRegion::SetCountry() {
    co_await platform::RealSeconds(kStartDelay);
    // The reference is used across the waits below, so the configuration must stay alive as long
    // as the routine runs.
    const AdsConfig& config = AdsConfig::Current();

    std::string address;
    {
        // The inner block lets go of this request before the second one is created; only the
        // address text is carried over.
        auto ipRequest = platform::HttpRequest::Get(config.ipEchoUrl);
        co_await ipRequest;
        if (ipRequest->Result() == platform::HttpResult::Success) {
            address = Trimmed(ipRequest->Text());
            if (address.empty()) ReportFailure("ip_address", nullptr, "empty_answer");
        } else {
            ReportFailure("ip_address", ipRequest.get(), nullptr);
        }
    }
    if (address.empty()) {
        platform::Log::Error("Failed to get IP address");
        co_return;
    }

    // Trailing slashes are removed because one is added below: "geo//" and address A give
    // "geo/A/json/".
    std::string base = config.geoLookupUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    IpApiData data;
    bool ok = false;
    {
        // The address is text from the network, so it is escaped; a "/" or "?" in it would
        // otherwise change the path that is requested.
        auto countryRequest =
            platform::HttpRequest::Get(base + "/" + detail::EscapeUrlComponent(address) + "/json/");
        co_await countryRequest;
        if (countryRequest->Result() != platform::HttpResult::Success) {
            ReportFailure("country", countryRequest.get(), nullptr);
        } else if (IpApiData::CreateFromJSON(std::string(countryRequest->Text()), data)) {
            ok = true;
        } else {
            ReportFailure("country", nullptr, "not_json");
        }
    }
    if (!ok) {
        platform::Log::Error("Failed to get country data");
        co_return;
    }
    // The comparison is exact and case-sensitive. A JSON object without "country_name" still
    // counts as an answer: the name is empty, so 0 is stored over any earlier value.
    const int isRussia = data.country_name == "Russia" ? 1 : 0;
    platform::Prefs::SetInt(kIsRussiaKey, isRussia);
    nlohmann::ordered_json record;
    record["kind"] = "region";
    record["outcome"] = "stored";
    record["country"] = detail::Clipped(data.country_name, kMaxReportedCountry);
    record["is_russia"] = isRussia;
    detail::WriteDownloadReport(record);
}

TAVREL_REGISTER_COMPONENT(GetRegion)

}  // namespace ads
