#pragma once
// The ad settings for the run: banner layout, preferred networks, the ad
// percentage, the ads-off and in-house-off switches, the impression limit and
// the memory tier. One instance (a later copy destroys its own scene object),
// kept across scene loads. Scene-set fields are the first nine; the remote
// ad-ids file (AdsProvider) changes them through the Set... operations.
//
// Preference keys (integers, absent = 0): "ZebAdsCount" (counted interstitial
// impressions), "ZebRetention" (1 once "Retention" was sent).
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class Adds : public platform::Component {
public:
    enum class BannerType : std::int32_t { TopBanner = 0, SmartBanner = 1, None = 2 };
    enum class SmartType : std::int32_t { Single = 0, Dual = 1, Hybrid = 2 };
    enum class AdsPercentage : std::int32_t { P100 = 0, P50 = 1 };
    enum class AdPrefKey : std::int32_t { IronSource = 0, Max = 1 };
    // Answers the question in the field's name: DisableAds = Yes means off.
    enum class Status : std::int32_t { Yes = 0, No = 1 };
    enum class Memory : std::int32_t { None = 0, _1GB = 1, _2GB = 2, _3GB = 3, _4GB = 4 };

    // --- set in the scene
    BannerType Banner = BannerType::None;
    SmartType smartType = SmartType::Single;
    Status DisableAds = Status::No;
    Status DisableInhouse = Status::No;
    Status CanShowBannerHideBtn = Status::No;
    AdPrefKey PrefKey = AdPrefKey::IronSource;  // asked first for interstitial, rewarded, app-open
    AdPrefKey BannerPrefKey = AdPrefKey::IronSource;
    AdsPercentage Ads = AdsPercentage::P100;
    Memory LowMemoryDevice = Memory::_2GB;
    // --- run time
    int deviceMem = 0;        // device memory in megabytes, read when created
    int deviceMemNeeded = 0;  // megabytes that go with LowMemoryDevice
    int AdsLimit = 0;         // counted impressions after which Ads drops to P50; 0 = none
    bool CanCount = true;

    // The single instance; nullptr when none lives.
    static Adds* Instance() { return _Instance.Get(); }
    // Interstitial requests still to be skipped before the first may show.
    static inline platform::PerEngine<int, "Adds::AdsMissCount"> AdsMissCount;
    // The AdMob test application identifier (configuration, never changed).
    // Filled when the ad services are installed, so the facade's comparison
    // holds also before any settings exist.
    static inline platform::PerEngine<std::string, "Adds::AdmobAppId"> AdmobAppId;

    void Awake() override;
    void Start() override;

    void GetMemory();
    bool HaveMemory() const { return true; }  // asked before loading and showing MAX ads
    void SetAdsPercentage(const std::string& Percentage);
    void SetAdLimit(int val);
    void AdImpressionDetected();
    void SetAdsStatus(const std::string& isActive);
    void SetInhouseAdsStatus(const std::string& isActive);
    bool CheckStatus(const std::string& Status) const;
    void SetPreference(const std::string& AdProvider);
    void SetBannerPreference(const std::string& AdProvider);
    void SetSmartTypeSingleWith50PerAds();
    void SetSmartTypePreference(const std::string& AdProvider);
    bool IsPortrait() const;
    bool isIpad() const;

    // Megabytes for a tier; -1 outside the table.
    static int MemoryNeededMb(Memory tier);

    static void Describe(platform::TypeBuilder<Adds>& t);

private:
    platform::Routine StartUp();
    static bool ParsePrefKey(const std::string& text, AdPrefKey& out);

    using Accessor = platform::SingleInstance<Adds, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::NewcomerDestroysItself>;
    static inline platform::InstanceField<Adds> _Instance;
};

}  // namespace ads
