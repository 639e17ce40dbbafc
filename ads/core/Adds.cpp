/*
 * Holds the ad settings and turns text values into enum settings that other ad classes read
 * through Instance(). Awake registers the instance and reads the device memory, then Start
 * launches a routine that shows the first banner after a delay. The Set... methods change single
 * settings, and some overwrite what another has set, so their order matters. Impressions are
 * counted in preferences, so the limit spans runs; reaching it switches Ads to P50.
 */
#include "ads/core/Adds.h"
#include "platform/core/Reflection.h"

#include "ads/core/AddIds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/DeviceTypeChecker.h"
#include "ads/engagement/ZebAnalytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"
#include "platform/prefs/Prefs.h"

namespace ads {
namespace {

constexpr const char* kAdsCountKey = "ZebAdsCount";
constexpr const char* kRetentionKey = "ZebRetention";
constexpr double kBannerDelaySeconds = 7.0;

// Changes only the ASCII letters A to Z, so the result does not depend on the locale.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

void Adds::Awake() {
    Accessor::Register(_Instance, this);  // a newcomer goes at the end of the frame
    GetMemory();
}

void Adds::Start() { StartRoutine(StartUp()); }

platform::Routine Adds::StartUp() {
    platform::Log::Enabled(false);
    platform::Device::Current().SetSleepTimeout(platform::kSleepNever);
    platform::KeepAcrossLoads(GetSceneObject());
    // Applied before the delay, so the first banner request already finds the single layout when
    // the ad percentage is P50.
    if (Ads == AdsPercentage::P50) smartType = SmartType::Single;
    co_await platform::Seconds(kBannerDelaySeconds);
    // Looked up only after the 7 seconds, so a facade created during the wait is still found.
    if (AddsCalling* calling = AddsCalling::Instance()) calling->ShowBanner();
}

int Adds::MemoryNeededMb(Memory tier) {
    switch (tier) {
        case Memory::None: return 0;
        case Memory::_1GB: return 1500;
        case Memory::_2GB: return 2500;
        case Memory::_3GB: return 3500;
        case Memory::_4GB: return 4500;
    }
    // Reached only by a number outside the enumerators, for example one cast from an integer.
    return -1;
}

void Adds::GetMemory() {
    deviceMem = platform::Device::Current().SystemMemoryMb();
    const int needed = MemoryNeededMb(LowMemoryDevice);
    // A tier outside the table leaves the previous figure in place; the default tier _2GB gives
    // 2500.
    if (needed >= 0) deviceMemNeeded = needed;
}

// "YES" and "Yes" match, while an empty text, "true" or "1" counts as no.
bool Adds::CheckStatus(const std::string& Status) const { return !Status.empty() && Lower(Status) == "yes"; }

void Adds::SetAdsStatus(const std::string& isActive) {
    // Despite the parameter's name, "yes" turns ads off. Going back to No only changes the setting
    // and shows no ad by itself.
    DisableAds = CheckStatus(isActive) ? Status::Yes : Status::No;
    if (DisableAds == Status::Yes)
        if (AddsCalling* calling = AddsCalling::Instance()) calling->HideAllAds();
}

void Adds::SetInhouseAdsStatus(const std::string& isActive) {
    DisableInhouse = CheckStatus(isActive) ? Status::Yes : Status::No;
}

// Writes to out only on a match, so a caller that passes its own field keeps the earlier
// preference when the text is unknown.
bool Adds::ParsePrefKey(const std::string& text, AdPrefKey& out) {
    const std::string p = Lower(text);
    if (p == "ironsource" || p == "is") {
        out = AdPrefKey::IronSource;
        return true;
    }
    if (p == "max" || p == "applovin") {
        out = AdPrefKey::Max;
        return true;
    }
    return false;
}

void Adds::SetPreference(const std::string& AdProvider) {
    if (AdProvider.empty()) return;
    if (!ParsePrefKey(AdProvider, PrefKey)) platform::Log::Error("NO AD PREF KEY FOUND");
}

void Adds::SetBannerPreference(const std::string& AdProvider) {
    if (AdProvider.empty()) return;
    if (!ParsePrefKey(AdProvider, BannerPrefKey)) platform::Log::Error("NO AD PREF KEY FOUND FOR RUSSIA");
    // Runs even after an unknown provider name, but not after an empty one, which returned above.
    SetSmartTypeSingleWith50PerAds();
}

void Adds::SetAdsPercentage(const std::string& Percentage) {
    // Only the exact text "50" selects P50; "50%" or an empty text gives P100. This also
    // overwrites a P50 set by the impression limit, so the order of the two calls matters.
    Ads = Percentage == "50" ? AdsPercentage::P50 : AdsPercentage::P100;
}

void Adds::SetSmartTypeSingleWith50PerAds() {
    if (Ads == AdsPercentage::P50) smartType = SmartType::Single;
}

// Here "50" names the Hybrid layout, not a percentage, and other texts change nothing. P50 is not
// checked, so a Dual set here stays until SetSmartTypeSingleWith50PerAds runs again.
void Adds::SetSmartTypePreference(const std::string& AdProvider) {
    if (AdProvider == "1") smartType = SmartType::Single;
    else if (AdProvider == "2") smartType = SmartType::Dual;
    else if (AdProvider == "50") smartType = SmartType::Hybrid;
}

void Adds::SetAdLimit(int val) {
    if (val == 0) return;
    AdsLimit = val;
    // Compares with the count stored by earlier runs: with 25 impressions stored, a limit of 20
    // switches to P50 at once, without waiting for another impression.
    if (platform::Prefs::GetInt(kAdsCountKey) >= AdsLimit) {
        Ads = AdsPercentage::P50;
        CanCount = false;
    }
}

// Counts one impression and acts when the limit is reached: with a limit of 3 and 2 stored, this
// call stores 3 and switches to P50. CanCount then ends the counting, so later calls return at the
// top. The stored retention mark keeps the event from being repeated in later runs.
void Adds::AdImpressionDetected() {
    if (AdsLimit == 0 || !CanCount) return;
    const int count = platform::Prefs::GetInt(kAdsCountKey) + 1;
    platform::Prefs::SetInt(kAdsCountKey, count);
    if (count < AdsLimit) return;
    CanCount = false;
    Ads = AdsPercentage::P50;
    if (platform::Prefs::GetInt(kRetentionKey) == 0) {
        if (ZebAnalytics* analytics = ZebAnalytics::Instance()) analytics->LogScreen("Retention");
        platform::Prefs::SetInt(kRetentionKey, 1);
    }
}

bool Adds::IsPortrait() const {
    return platform::Device::Current().Orientation() == platform::ScreenOrientation::Portrait;
}

// True for any device that DeviceTypeChecker classes as a tablet, whatever its make.
bool Adds::isIpad() const { return DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Tablet; }

// Lists the scene-set fields and the setters; deviceMem, AdsLimit, CanCount and the other run-time
// values are left out.
void Adds::Describe(platform::TypeBuilder<Adds>& t) {
    t.Field("Banner", &Adds::Banner);
    t.Field("smartType", &Adds::smartType);
    t.Field("DisableAds", &Adds::DisableAds);
    t.Field("DisableInhouse", &Adds::DisableInhouse);
    t.Field("CanShowBannerHideBtn", &Adds::CanShowBannerHideBtn);
    t.Field("PrefKey", &Adds::PrefKey);
    t.Field("BannerPrefKey", &Adds::BannerPrefKey);
    t.Field("Ads", &Adds::Ads);
    t.Field("LowMemoryDevice", &Adds::LowMemoryDevice);
    t.Method("SetAdsPercentage", &Adds::SetAdsPercentage);
    t.Method("SetAdLimit", &Adds::SetAdLimit);
    t.Method("SetAdsStatus", &Adds::SetAdsStatus);
    t.Method("SetInhouseAdsStatus", &Adds::SetInhouseAdsStatus);
    t.Method("SetPreference", &Adds::SetPreference);
    t.Method("SetBannerPreference", &Adds::SetBannerPreference);
    t.Method("SetSmartTypeSingleWith50PerAds", &Adds::SetSmartTypeSingleWith50PerAds);
    t.Method("SetSmartTypePreference", &Adds::SetSmartTypePreference);
}

using BannerType = Adds::BannerType;
using SmartType = Adds::SmartType;
using AdsPercentage = Adds::AdsPercentage;
using AdPrefKey = Adds::AdPrefKey;
using Status = Adds::Status;
using Memory = Adds::Memory;
// The aliases above let each macro name its nested enum without the Adds:: prefix.
TAVREL_REGISTER_ENUM(BannerType, {{"TopBanner", BannerType::TopBanner},
                                  {"SmartBanner", BannerType::SmartBanner},
                                  {"None", BannerType::None}})
TAVREL_REGISTER_ENUM(SmartType, {{"Single", SmartType::Single}, {"Dual", SmartType::Dual}, {"Hybrid", SmartType::Hybrid}})
TAVREL_REGISTER_ENUM(AdsPercentage, {{"P100", AdsPercentage::P100}, {"P50", AdsPercentage::P50}})
TAVREL_REGISTER_ENUM(AdPrefKey, {{"IronSource", AdPrefKey::IronSource}, {"Max", AdPrefKey::Max}})
TAVREL_REGISTER_ENUM(Status, {{"Yes", Status::Yes}, {"No", Status::No}})
TAVREL_REGISTER_ENUM(Memory, {{"None", Memory::None},
                              {"_1GB", Memory::_1GB},
                              {"_2GB", Memory::_2GB},
                              {"_3GB", Memory::_3GB},
                              {"_4GB", Memory::_4GB}})
TAVREL_REGISTER_COMPONENT(Adds)

}  // namespace ads
