/*
 * Fetches a JSON file of ad settings and spreads its values over AddIds, Adds and ZebTimer. Start
 * records the built-in identifiers and starts the download routine, which passes a successful body
 * to ApplyAdIdsFile; that parses it and sends each entry object through parseIDs and ApplyEntry.
 * The built-in list must be taken before any entry is applied, because AssignIds overwrites the
 * AddIds fields it was copied from. Each outcome, a skipped request included, is handed to
 * detail::WriteDownloadReport.
 */
#include "ads/core/AdsProvider.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/DownloadReport.h"
#include "ads/core/ZebTimer.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Json.h"

namespace ads {
namespace {

// No value and empty text are different results: a missing key or a null gives no value, while ""
// gives an engaged empty string that AssignIds will store. A number or boolean becomes its JSON
// spelling, so 5 gives "5" and true gives "true".
AdsProvider::AdIdsData::Text ReadText(const nlohmann::json& node, const char* key) {
    if (!node.is_object()) return std::nullopt;
    auto it = node.find(key);
    if (it == node.end()) return std::nullopt;
    // Strings are fetched with get because dump would put quotes around them.
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number() || it->is_boolean()) return it->dump();
    return std::nullopt;  // null, lists and objects carry no text
}

// The result is a view into the caller's text, so it must not outlive that text; an all-blank
// input gives an empty view.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The members of an entry that are read, in the order of the file's table.
constexpr const char* kEntryMembers[] = {
    "AppLovinBannerId", "AppLovinBanner2Id", "AppLovinInterstitialId", "AppLovinRVId", "AppLovinNativeBannerId",
    "IronSourceAppKey", "ad_miss_count",     "Ads_Percentage",         "ad_provider",  "Disable_Inhouse_Ads",
    "Disable_Ads",      "TimeInSec",         "CoolDownTime",           "LogImpressions", "AdsLimit"};

// The ordered JSON type keeps insertion order, so these three members lead the record and whatever
// callers add follows them.
nlohmann::ordered_json Report(const std::string& url, const char* outcome) {
    nlohmann::ordered_json record;
    record["kind"] = "ad_ids";
    record["outcome"] = outcome;
    record["url"] = url;
    return record;
}

// The downloaded file could not be used: the built-in identifiers stay.
void ReportUnusable(const std::string& url, const char* failure, const std::string& error) {
    nlohmann::ordered_json record = Report(url, "failed");
    record["failure"] = failure;
    record["error"] = ads::detail::Clipped(error);
    ads::detail::WriteDownloadReport(record);
}

// std::from_chars takes a leading minus but no plus, so one plus is dropped here: "+5" becomes
// "5". "+-5" keeps its plus and then fails to parse; without the s[1] test it would be read as -5.
std::string_view WithoutPlus(std::string_view s) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

}  // namespace

// The number must use up the whole trimmed text: " +7 " gives 7, but "12abc" stops at the "a" and
// gives 0. Negative numbers pass, so a caller cannot tell a real 0 from unreadable text but can
// receive -3.
int AdsProvider::ParseInt(const AdIdsData::Text& text) {
    if (!text) return 0;
    const std::string_view s = WithoutPlus(Trim(*text));
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
    return value;
}

float AdsProvider::ParseSeconds(const AdIdsData::Text& text) {
    if (!text) return 0.0f;
    const std::string_view s = WithoutPlus(Trim(*text));
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0.0f;
    // from_chars also accepts the words "inf" and "nan", which must not reach the timer as
    // durations; negative values end up as 0 too.
    if (!std::isfinite(value) || value < 0.0f) return 0.0f;
    return value;
}

void AdsProvider::Start() {
    AdIdsJson = AddIds::JsonLink;
    // The built-in identifiers are taken before the request goes out, so the
    // list holds them even when an answer is at hand within the first step.
    GetDataFromAddidsScript();
    if (AdIdsJson.empty()) {
        ByDefaultDisableInhouse();
        detail::WriteDownloadReport(Report(AdIdsJson, "not_requested"));
    } else {
        StartRoutine(DownloadAdIdsFile());
    }
}

void AdsProvider::ByDefaultDisableInhouse() {
    if (Adds* adds = Adds::Instance()) adds->DisableInhouse = Adds::Status::Yes;
}

// The order banner, interstitial, rewarded, key is the same as in GetIdsFromJson. The list is
// appended to, not replaced: a second call would make it eight long, and IsIdsMatched would then
// fail against a file with a single entry. The second banner and the native banner are left out,
// so a change in those alone does not cause a reload.
void AdsProvider::GetDataFromAddidsScript() {
    AddidsFromScript.push_back(AddIds::AppLovinBannerId);
    AddidsFromScript.push_back(AddIds::AppLovinInterstitialId);
    AddidsFromScript.push_back(AddIds::AppLovinRVId);
    AddidsFromScript.push_back(AddIds::LevelPlayAppkey);
}

platform::Routine AdsProvider::DownloadAdIdsFile() {
    // Held by this frame only: stopping the routine releases the request.
    std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::Get(AdIdsJson);
    co_await request;
    // A failed request leaves AddIds and IdsMatched as they were; only the in-house setting and
    // the loaded flag change.
    if (request->Result() != platform::HttpResult::Success) {
        nlohmann::ordered_json record = Report(AdIdsJson, "failed");
        detail::AddRequestFailure(record, *request);
        detail::WriteDownloadReport(record);
        Is_JsonLoaded = true;
        ByDefaultDisableInhouse();
        co_return;
    }
    ApplyAdIdsFile(request->Text());
}

// The key strings must agree with kEntryMembers, which drives the list of members in the report.
// One key differs from its field: "IronSourceAppKey" fills LevelPlayAppkey.
AdsProvider::AdIdsData AdsProvider::parseIDs(const nlohmann::json& node) {
    AdIdsData d;
    d.AppLovinBannerId = ReadText(node, "AppLovinBannerId");
    d.AppLovinBanner2Id = ReadText(node, "AppLovinBanner2Id");
    d.AppLovinInterstitialId = ReadText(node, "AppLovinInterstitialId");
    d.AppLovinRVId = ReadText(node, "AppLovinRVId");
    d.AppLovinNativeBannerId = ReadText(node, "AppLovinNativeBannerId");
    d.LevelPlayAppkey = ReadText(node, "IronSourceAppKey");
    d.ad_miss_count = ReadText(node, "ad_miss_count");
    d.AdsPercentage = ReadText(node, "Ads_Percentage");
    d.ad_provider = ReadText(node, "ad_provider");
    d.DisableInhouse = ReadText(node, "Disable_Inhouse_Ads");
    d.DisableAds = ReadText(node, "Disable_Ads");
    d.TimeInSec = ReadText(node, "TimeInSec");
    d.CoolDownTime = ReadText(node, "CoolDownTime");
    d.LogImpressions = ReadText(node, "LogImpressions");
    d.AdsLimit = ReadText(node, "AdsLimit");
    return d;
}

void AdsProvider::AssignIds(const AdIdsData& data) {
    if (data.AppLovinBannerId) AddIds::AppLovinBannerId = *data.AppLovinBannerId;
    if (data.AppLovinBanner2Id) AddIds::AppLovinBanner2Id = *data.AppLovinBanner2Id;
    if (data.AppLovinInterstitialId) AddIds::AppLovinInterstitialId = *data.AppLovinInterstitialId;
    if (data.AppLovinRVId) AddIds::AppLovinRVId = *data.AppLovinRVId;
    if (data.AppLovinNativeBannerId) AddIds::AppLovinNativeBannerId = *data.AppLovinNativeBannerId;
    if (data.LevelPlayAppkey) AddIds::LevelPlayAppkey = *data.LevelPlayAppkey;
    // Unlike the identifiers above, the miss count is written even when the entry lacks it: after
    // one entry with "3" and a second without the member, it is 0.
    Adds::AdsMissCount = ParseInt(data.ad_miss_count);
}

void AdsProvider::GetIdsFromJson(const AdIdsData& item) {
    AddidsFromjson.push_back(item.AppLovinBannerId);
    AddidsFromjson.push_back(item.AppLovinInterstitialId);
    AddidsFromjson.push_back(item.AppLovinRVId);
    AddidsFromjson.push_back(item.LevelPlayAppkey);
}

// Asks whether each downloaded identifier occurs anywhere in the built-in list; positions are not
// compared. With A, B, C, D built in, a download of B, A, C, D matches, while A, B, C, E or a
// missing value does not.
bool AdsProvider::IsIdsMatched() {
    bool matched = true;
    for (std::size_t i = 0; i < AddidsFromScript.size(); ++i) {
        if (i >= AddidsFromjson.size() || !AddidsFromjson[i] ||
            std::find(AddidsFromScript.begin(), AddidsFromScript.end(), *AddidsFromjson[i]) == AddidsFromScript.end()) {
            matched = false;
            break;
        }
    }
    platform::Log::Info(std::string("Matched") + (matched ? "True" : "False"));
    return matched;
}

void AdsProvider::ApplyEntry(const AdIdsData& item) {
    AssignIds(item);
    GetIdsFromJson(item);
    // Without an Adds instance this block is skipped, but the identifiers above and the timer
    // below are still set. Members the entry lacks reach Adds as empty text, the ad limit as 0.
    if (Adds* adds = Adds::Instance()) {
        const std::string percentage = item.AdsPercentage.value_or(std::string());
        const std::string provider = item.ad_provider.value_or(std::string());
        adds->SetAdsPercentage(percentage);
        adds->SetPreference(provider);
        adds->SetBannerPreference(provider);
        adds->SetAdsPercentage(percentage);
        adds->SetInhouseAdsStatus(item.DisableInhouse.value_or(std::string()));
        adds->SetAdsStatus(item.DisableAds.value_or(std::string()));
        adds->SetAdLimit(ParseInt(item.AdsLimit));
    }
    if (ZebTimer* timer = ZebTimer::Instance())
        timer->getTimeFromJson(ParseSeconds(item.TimeInSec), ParseSeconds(item.CoolDownTime));
}

// Is_JsonLoaded is raised last, so code that sees it true finds the in-house setting and
// IdsMatched already settled.
void AdsProvider::FinishWithoutData() {
    ByDefaultDisableInhouse();
    IdsMatched = false;
    Is_JsonLoaded = true;
}

void AdsProvider::ApplyAdIdsFile(std::string_view body) {
    platform::JsonParseResult parsed = platform::ParseJson(body);
    if (!parsed) {
        platform::Log::Error("Ad ids file " + AdIdsJson + " is not JSON (" + parsed.error +
                             "); the built-in ad ids stay");
        ReportUnusable(AdIdsJson, "not_json", parsed.error);
        FinishWithoutData();
        return;
    }
    const nlohmann::json& doc = parsed.value;
    const auto list = doc.is_object() ? doc.find(KEY_ANDROID) : doc.end();
    // The tests must stay in this order: the end iterator may not be dereferenced, so is_array
    // comes only after the comparison with end.
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        platform::Log::Error("Ad ids file " + AdIdsJson + " has no \"Android\" list; the built-in ad ids stay");
        ReportUnusable(AdIdsJson, "no_android_list", "no \"Android\" list");
        FinishWithoutData();
        return;
    }
    int applied = 0;
    // Collects the members seen in any applied entry; the report lists only their names, not their
    // values.
    bool given[std::size(kEntryMembers)] = {};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        if (!entry.is_object()) {
            platform::Log::Error("Ad ids file " + AdIdsJson + ": \"Android\" entry " + std::to_string(i) +
                                 " is not an object; skipped");
            continue;
        }
        // Each entry takes effect at once, so a malformed one further on does not undo it.
        ApplyEntry(parseIDs(entry));
        ++applied;
        for (std::size_t m = 0; m < std::size(kEntryMembers); ++m)
            if (ReadText(entry, kEntryMembers[m])) given[m] = true;
    }
    // Reached with an empty list or one holding no objects, so no setting has been changed yet.
    if (applied == 0) {
        platform::Log::Error("Ad ids file " + AdIdsJson + " has no entry in \"Android\"; the built-in ad ids stay");
        ReportUnusable(AdIdsJson, "no_entries", "no entry object in \"Android\"");
        FinishWithoutData();
        return;
    }
    IdsMatched = IsIdsMatched();
    nlohmann::ordered_json record = Report(AdIdsJson, "applied");
    record["entries"] = applied;
    // For a list of two objects and one string, entries is 2 and skipped is 1.
    record["skipped"] = static_cast<int>(list->size()) - applied;
    auto members = nlohmann::ordered_json::array();
    for (std::size_t m = 0; m < std::size(kEntryMembers); ++m)
        if (given[m]) members.push_back(kEntryMembers[m]);
    record["members"] = std::move(members);
    record["ids_matched"] = IdsMatched.Get();
    detail::WriteDownloadReport(record);
    // AddIds already holds the downloaded identifiers at this point, so the adapters are told to
    // load only after the new values are in place.
    if (!IdsMatched) {
        if (AppLovinAdsManager* max = AppLovinAdsManager::Instance()) max->LoadAds();
        if (LevelPlayAdsManager* levelPlay = LevelPlayAdsManager::Instance()) levelPlay->LoadAds();
    }
    Is_JsonLoaded = true;
}

TAVREL_REGISTER_COMPONENT(AdsProvider)

}  // namespace ads
