/*
 * Turns the JSON text of the ad settings into an AdsConfig and gathers the problems met on the way
 * into one error line. LoadOrEmpty calls LoadFile, which reads the text and passes it to LoadText,
 * where each section is read by its own record reader. A bad section or field does not stop the
 * rest from being read, so a false result can come with a partly filled configuration. Only
 * unreadable text or a wrong top level ends the work early.
 */
#include "ads/core/AdsConfig.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Json.h"
#include "platform/net/JsonRecordReader.h"

namespace ads {
namespace {

// Appends a reader's problems to those already found, separated by a semicolon, so one load can
// report several sections.
void Collect(const platform::JsonRecordReader& r, std::string& error) {
    if (r.Ok()) return;
    if (!error.empty()) error += "; ";
    error += r.ErrorText();
}

// A missing section counts as empty without an error here, while one of the wrong type is
// reported, for example as "ids: not an object". The empty object is static because a reference to
// it is returned and must outlive the call.
const nlohmann::json& Section(const nlohmann::json& doc, const char* name, std::string& error) {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    auto it = doc.find(name);
    if (it == doc.end()) return kEmpty;
    if (!it->is_object()) {
        if (!error.empty()) error += "; ";
        error += std::string(name) + ": not an object";
        return kEmpty;
    }
    return *it;
}

}  // namespace

std::string AdsConfig::DefaultPath() { return platform::Assets::PathOf("config", "ads", ".json"); }

bool AdsConfig::LoadText(const std::string& text, AdsConfig& out, std::string& error) {
    error.clear();
    platform::JsonParseResult parsed = platform::ParseJsonFile(text);
    if (!parsed) {
        error = parsed.Describe();
        return false;
    }
    const nlohmann::json& doc = parsed.value;
    if (!doc.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    platform::JsonRecordReader ids(Section(doc, "ids", error), "ids");
    ids.Read("AppLovinInterstitialId", out.AppLovinInterstitialId)
        .Read("AppLovinRVId", out.AppLovinRVId)
        .Read("AppLovinBannerId", out.AppLovinBannerId)
        .Read("AppLovinBanner2Id", out.AppLovinBanner2Id)
        .Read("AppLovinNativeBannerId", out.AppLovinNativeBannerId)
        .Read("LevelPlayAppkey", out.LevelPlayAppkey)
        .Read("TenjinSdkId", out.TenjinSdkId)
        .Read("JsonLink", out.JsonLink)
        .Read("AdsMissCount", out.AdsMissCount);
    Collect(ids, error);

    platform::JsonRecordReader build(Section(doc, "build", error), "build");
    build.Read("AppName", out.AppName)
        .Read("Package", out.Package)
        .Read("Version", out.Version)
        .Read("Bundle", out.Bundle)
        .Read("KeyPass", out.KeyPass)
        .Read("KeystoreFile", out.KeystoreFile)
        .Read("AppleAppID", out.AppleAppID);
    Collect(build, error);

    platform::JsonRecordReader admob(Section(doc, "admob", error), "admob");
    admob.Read("testAppId", out.admobTestAppId);
    Collect(admob, error);
    platform::JsonRecordReader store(Section(doc, "store", error), "store");
    store.Read("detailsUrl", out.storeDetailsUrl);
    Collect(store, error);
    platform::JsonRecordReader region(Section(doc, "region", error), "region");
    region.Read("ipEchoUrl", out.ipEchoUrl).Read("geoLookupUrl", out.geoLookupUrl);
    Collect(region, error);

    if (auto it = doc.find("sdkKeys"); it != doc.end()) {
        if (!it->is_array()) {
            if (!error.empty()) error += "; ";
            error += "sdkKeys: not a list";
        } else {
            // The list is replaced as a whole, so loading into a used configuration does not mix
            // old and new accounts. If sdkKeys is absent or not a list, the earlier entries stay.
            out.sdkKeys.clear();
            for (std::size_t i = 0; i < it->size(); ++i) {
                ApplovinSDKProperties p;
                platform::JsonRecordReader r((*it)[i], "sdkKeys[" + std::to_string(i) + "]");
                if (!r.IsObject()) {
                    if (!error.empty()) error += "; ";
                    error += "sdkKeys[" + std::to_string(i) + "]: not an object";
                    // A bad entry is left out, so positions can differ from the file: if entry 1
                    // of three is not an object, entry 2 ends up at index 1. Error texts use the
                    // file's index.
                    continue;
                }
                r.Read("AccountName", p.AccountName).Read("sdkKey", p.sdkKey);
                Collect(r, error);
                out.sdkKeys.push_back(std::move(p));
            }
        }
    }

    const std::string token = "{assets}";
    // Only the first occurrence is replaced, and a link without the token stays as it is.
    if (auto at = out.JsonLink.find(token); at != std::string::npos) {
        out.JsonLink.replace(at, token.size(), platform::Assets::Root());
    }
    // Success means that no problem at all was noted; one bad field gives false although the other
    // values are in place.
    return error.empty();
}

bool AdsConfig::LoadFile(const std::string& path, AdsConfig& out, std::string& error) {
    std::string text;
    if (path.empty() || !platform::Assets::ReadText(path, text, error)) {
        // This fixed text replaces whatever reason ReadText gave; LoadOrEmpty adds the path when
        // it logs.
        error = "cannot be read";
        return false;
    }
    return LoadText(text, out, error);
}

const AdsConfig& AdsConfig::Current() { return platform::Engine::Current().Service<AdsConfig>(); }

AdsConfig AdsConfig::LoadOrEmpty(const std::string& path) {
    AdsConfig config;
    std::string error;
    if (!LoadFile(path, config, error)) platform::Log::Error("Ad settings file " + path + ": " + error);
    // The configuration is returned after an error too, with whatever fields were read before or
    // despite it.
    return config;
}

}  // namespace ads
