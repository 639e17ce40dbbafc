#pragma once
// Downloads the remote ad-ids file once per start, applies it to AddIds and
// Adds in a fixed order, compares the downloaded identifiers with the
// built-in ones (reloading both adapters when they differ) and raises
// Is_JsonLoaded when done, also after a failed download.
//
// The file (untrusted): {"Android": [entry, ...]}; every member of an entry
// is read as text (a number as its decimal text); later entries override
// earlier ones. A reply that succeeds but is not JSON, has no "Android" list
// or no entry object in it is handled like a failed download (built-in
// identifiers and scene settings stay, in-house ads off) plus an error line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/PerEngine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"

namespace ads {

class AdsProvider : public platform::Component {
public:
    // One entry of the remote file. An engaged empty text when constructed;
    // parseIDs leaves a member without value when the file lacks it.
    struct AdIdsData {
        using Text = std::optional<std::string>;
        Text AppLovinBannerId{std::string()};
        Text AppLovinBanner2Id{std::string()};
        Text AppLovinInterstitialId{std::string()};
        Text AppLovinRVId{std::string()};
        Text AppLovinNativeBannerId{std::string()};
        Text LevelPlayAppkey{std::string()};
        Text ad_miss_count{std::string()};
        Text AdsPercentage{std::string()};
        Text ad_provider{std::string()};
        Text DisableInhouse{std::string()};
        Text DisableAds{std::string()};
        Text TimeInSec{std::string()};
        Text CoolDownTime{std::string()};
        Text LogImpressions{std::string()};
        Text AdsLimit{std::string()};
    };

    std::string AdIdsJson;                      // the address fetched
    std::vector<std::string> AddidsFromScript;  // built-in: banner, interstitial, rewarded, LevelPlay key
    // Downloaded, four per entry, same order; an identifier the entry lacks
    // is kept as "no value", which equals no built-in identifier.
    std::vector<AdIdsData::Text> AddidsFromjson;

    // True once the file has been processed or its download failed; stays
    // true for the run. Never true with an empty address.
    // Both belong to the engine (platform::PerEngine): false in a new run.
    static inline platform::PerEngine<bool, "AdsProvider::Is_JsonLoaded"> Is_JsonLoaded;
    static inline platform::PerEngine<bool, "AdsProvider::IdsMatched"> IdsMatched;
    static constexpr const char* KEY_IOS = "iOS";
    static constexpr const char* KEY_ANDROID = "Android";

    void Start() override;

    platform::Routine DownloadAdIdsFile();
    static void ByDefaultDisableInhouse();
    void GetDataFromAddidsScript();
    void AssignIds(const AdIdsData& data);
    static AdIdsData parseIDs(const nlohmann::json& node);
    void GetIdsFromJson(const AdIdsData& item);
    bool IsIdsMatched();

    // Processes a successful reply's body (the download's last step).
    void ApplyAdIdsFile(std::string_view body);

    // "1", " 2 " -> 1, 2; anything else (missing, decimals, words, out of
    // range) -> 0.
    static int ParseInt(const AdIdsData::Text& text);
    // Decimal seconds; anything that is not a finite number >= 0 -> 0.
    static float ParseSeconds(const AdIdsData::Text& text);

    static void Describe(platform::TypeBuilder<AdsProvider>&) {}

private:
    void ApplyEntry(const AdIdsData& item);
    void FinishWithoutData();
};

}  // namespace ads
