// Ad settings: text switches, network preference, percentage, impression
// limit and retention, memory tier, device queries, start-up.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"

using namespace platform;
using ads::Adds;
using adstest::AdsWorld;
using adstest::Framework;
using adstest::TraceCount;

namespace {

// googletest builds a new fixture object for each TEST_F, so no test sees the world of another.
// The world is a member and the Framework is a local of the test body, so the world exists before
// the framework and outlives it.
class AddsTest : public ::testing::Test {
protected:
    AdsWorld w;
};

// The expected mode also decides the starting mode of the case, so a row needs no third column.
struct PercentageCase {
    const char* text;
    Adds::AdsPercentage expected;
};

TEST_F(AddsTest, OnlyTheExactTextFiftyGivesTheFiftyPercentMode) {
    Framework f;
    const PercentageCase cases[] = {
        {"50", Adds::AdsPercentage::P50},    {"50.0", Adds::AdsPercentage::P100}, {" 50", Adds::AdsPercentage::P100},
        {"50 ", Adds::AdsPercentage::P100},  {"fifty", Adds::AdsPercentage::P100}, {"", Adds::AdsPercentage::P100},
        {"100", Adds::AdsPercentage::P100},
    };
    for (const auto& c : cases) {
        // Each case starts from the opposite mode, so a call that did nothing would fail. For
        // "50.0" Ads starts at P50 and must come out as P100: unknown text resets the mode, it is
        // not ignored.
        f.adds->Ads = c.expected == Adds::AdsPercentage::P50 ? Adds::AdsPercentage::P100 : Adds::AdsPercentage::P50;
        f.adds->SetAdsPercentage(c.text);
        EXPECT_EQ(f.adds->Ads, c.expected) << "'" << c.text << "'";
    }
}

struct StatusCase {
    const char* text;
    Adds::Status expected;
};

TEST_F(AddsTest, DisableAdsIsYesOnlyForTheWordYesInAnyCaseAndThenHidesEveryAd) {
    Framework f;
    // The frame runs before the trace is first cleared, so nothing that start-up traces can be
    // counted in a case.
    w.world.Frame();
    const StatusCase cases[] = {{"YES", Adds::Status::Yes}, {"yes", Adds::Status::Yes}, {"yEs", Adds::Status::Yes},
                                {"true", Adds::Status::No},  {"", Adds::Status::No},     {"no", Adds::Status::No},
                                {"yes ", Adds::Status::No},  {"1", Adds::Status::No}};
    for (const auto& c : cases) {
        // The hide counts below must be exactly 1. Without clearing, the second "yes" spelling
        // would see 2 and fail.
        adstest::Trace().clear();
        f.adds->SetAdsStatus(c.text);
        EXPECT_EQ(f.adds->DisableAds, c.expected) << "'" << c.text << "'";
        // Hiding covers both networks' banners, the native banner and the in-house ad. The flag is
        // true when all four calls came, each exactly once.
        const bool hid = TraceCount("max.HideBanner") == 1 && TraceCount("lp.HideBanner") == 1 &&
                         TraceCount("max.HideNativeBanner") == 1 && TraceCount("InHouseAd.Hide") == 1;
        EXPECT_EQ(hid, c.expected == Adds::Status::Yes) << "'" << c.text << "'";

        // Called after the hide counts have been read, so whatever this switch traces cannot
        // disturb them. It reads its text by the same rule as SetAdsStatus, which lets one table
        // serve both.
        f.adds->SetInhouseAdsStatus(c.text);
        EXPECT_EQ(f.adds->DisableInhouse, c.expected) << "'" << c.text << "'";
    }
}

struct ProviderCase {
    const char* text;
    Adds::AdPrefKey expected;  // for both keys, starting from the opposite value
    int errors;                // both messages count one each
};

TEST_F(AddsTest, AdProviderTextSetsBothPreferencesOrLogsBothErrors) {
    // No frame is run in this test. The first frame switches the log off, as the start-up test
    // checks, and the cases below count log messages.
    Framework f;
    const ProviderCase cases[] = {
        {"applovin", Adds::AdPrefKey::Max, 0},       {"AppLovin", Adds::AdPrefKey::Max, 0},
        {"MAX", Adds::AdPrefKey::Max, 0},            {"ironsource", Adds::AdPrefKey::IronSource, 0},
        {"IS", Adds::AdPrefKey::IronSource, 0},      {"max ", Adds::AdPrefKey::IronSource, 2},
        {"netc", Adds::AdPrefKey::IronSource, 2},
    };
    for (const auto& c : cases) {
        // "applovin" must move both keys from IronSource to Max. The failing texts also start from
        // IronSource and must stay there, which shows that an error leaves the old choice in
        // place.
        f.adds->PrefKey = f.adds->BannerPrefKey = Adds::AdPrefKey::IronSource;
        // A recognised IronSource text needs the other start: "IS" begins at Max, otherwise a call
        // without effect would pass.
        if (c.errors == 0 && c.expected == Adds::AdPrefKey::IronSource)
            f.adds->PrefKey = f.adds->BannerPrefKey = Adds::AdPrefKey::Max;
        w.world.log().Clear();
        f.adds->SetPreference(c.text);
        f.adds->SetBannerPreference(c.text);
        EXPECT_EQ(f.adds->PrefKey, c.expected) << "'" << c.text << "'";
        EXPECT_EQ(f.adds->BannerPrefKey, c.expected) << "'" << c.text << "'";
        // One unknown text goes through both setters, and each logs its own message, so "netc"
        // gives 1 + 1 = 2. The first message is the beginning of the second, so the sum depends on
        // a line not being counted under both.
        EXPECT_EQ(w.world.log().Count("NO AD PREF KEY FOUND") + w.world.log().Count("NO AD PREF KEY FOUND FOR RUSSIA"),
                  static_cast<std::size_t>(c.errors))
            << "'" << c.text << "'";
    }
    // Empty changes nothing and logs nothing.
    f.adds->PrefKey = Adds::AdPrefKey::Max;
    // The last table case left its two messages in the log, so it is emptied before checking that
    // empty text adds none.
    w.world.log().Clear();
    f.adds->SetPreference("");
    f.adds->SetBannerPreference("");
    EXPECT_EQ(f.adds->PrefKey, Adds::AdPrefKey::Max);
    EXPECT_EQ(w.world.log().ErrorCount(), 0u);
}

TEST_F(AddsTest, BannerPreferenceForcesTheSingleSmartBannerInFiftyPercentModeEvenAfterAnError) {
    Framework f;
    f.adds->Ads = Adds::AdsPercentage::P50;
    f.adds->smartType = Adds::SmartType::Dual;
    // The text is unknown, so the banner key does not change, yet the smart type still drops from
    // Dual to Single. The mode rule must therefore not sit behind a successful match of the text.
    f.adds->SetBannerPreference("unknown");
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Single);
    // The counterpart: in P100 mode even a recognised text leaves Dual alone, so the change above
    // comes from the mode and not from the call.
    f.adds->Ads = Adds::AdsPercentage::P100;
    f.adds->smartType = Adds::SmartType::Dual;
    f.adds->SetBannerPreference("max");
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Dual);
}

TEST_F(AddsTest, SmartTypePreferenceKnowsOneTwoAndFifty) {
    Framework f;
    f.adds->SetSmartTypePreference("2");
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Dual);
    f.adds->SetSmartTypePreference("50");
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Hybrid);
    // Hybrid is set first, so that a fallback to Single or Dual would show. Unknown and empty text
    // keep the last smart type, unlike SetAdsPercentage, which falls back to P100.
    f.adds->SetSmartTypePreference("3");
    f.adds->SetSmartTypePreference("");
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Hybrid);
    f.adds->SetSmartTypePreference("1");
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Single);
}

TEST_F(AddsTest, ALimitAlreadyReachedSwitchesToFiftyPercentAtOnceWithoutRetention) {
    Framework f;
    w.world.Frame();
    // The stored count of 5 is already past the limit of 3, so SetAdLimit itself switches the mode
    // and no impression is needed.
    Prefs::SetInt("ZebAdsCount", 5);
    f.adds->SetAdLimit(3);
    EXPECT_EQ(f.adds->AdsLimit, 3);
    EXPECT_EQ(f.adds->Ads, Adds::AdsPercentage::P50);
    EXPECT_FALSE(f.adds->CanCount);
    // With CanCount false an impression no longer raises the stored count. This path neither sends
    // the Retention event nor sets the ZebRetention mark.
    f.adds->AdImpressionDetected();
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 5) << "counting has stopped";
    EXPECT_EQ(w.capture.Count("firebase", "Retention"), 0u);
    EXPECT_EQ(Prefs::GetInt("ZebRetention"), 0);
}

TEST_F(AddsTest, ALimitOfZeroChangesNothing) {
    Framework f;
    f.adds->AdsLimit = 4;
    // The count of 9 is above both the new limit of 0 and the old one of 4. P100 therefore shows
    // that a zero limit is dropped before any comparison, even with the limit already held.
    Prefs::SetInt("ZebAdsCount", 9);
    f.adds->SetAdLimit(0);
    EXPECT_EQ(f.adds->AdsLimit, 4);
    EXPECT_EQ(f.adds->Ads, Adds::AdsPercentage::P100);
}

TEST_F(AddsTest, TheImpressionReachingTheLimitSendsRetentionOncePerInstallation) {
    {
        Framework f;
        w.world.Frame();
        f.adds->SetAdLimit(2);
        // With a limit of 2, the first impression takes the count from 0 to 1 and nothing
        // switches. The second makes it 2, which meets the limit: mode P50, counting off, event
        // sent, mark stored.
        f.adds->AdImpressionDetected();
        EXPECT_EQ(f.adds->Ads, Adds::AdsPercentage::P100);
        EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 1);
        f.adds->AdImpressionDetected();
        EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 2);
        EXPECT_EQ(f.adds->Ads, Adds::AdsPercentage::P50);
        EXPECT_FALSE(f.adds->CanCount);
        EXPECT_EQ(w.capture.Count("firebase", "Retention"), 1u);
        EXPECT_EQ(Prefs::GetInt("ZebRetention"), 1);
        // Destruction takes effect with the frame. Without it the next framework's settings object
        // would find this one still in place and destroy itself as a second copy.
        Destroy(f.root);
        w.world.Frame();
    }
    // A new framework object later on the same installation (the preferences
    // kept) with a higher limit.
    Framework again;
    w.world.Frame();
    // The limit of 3 is above the stored 2, so setting it does not switch the mode. The next
    // impression makes 3 and does, while the stored ZebRetention of 1 holds back the event.
    again.adds->SetAdLimit(3);
    again.adds->AdImpressionDetected();
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 3);
    EXPECT_EQ(again.adds->Ads, Adds::AdsPercentage::P50);
    EXPECT_EQ(w.capture.Count("firebase", "Retention"), 1u) << "never a second time";
}

TEST_F(AddsTest, MemoryTierTableAndHaveMemoryAlwaysTrue) {
    // The size must be set before the framework is built: deviceMem is already filled right after
    // construction, with no frame run.
    w.device.SetSystemMemoryMb(1024);
    Framework f;
    EXPECT_EQ(f.adds->deviceMem, 1024);
    EXPECT_EQ(f.adds->deviceMemNeeded, 2500) << "the default tier _2GB";
    const std::pair<Adds::Memory, int> table[] = {{Adds::Memory::None, 0},    {Adds::Memory::_1GB, 1500},
                                                  {Adds::Memory::_2GB, 2500}, {Adds::Memory::_3GB, 3500},
                                                  {Adds::Memory::_4GB, 4500}};
    for (const auto& [tier, mb] : table) {
        f.adds->LowMemoryDevice = tier;
        f.adds->GetMemory();
        EXPECT_EQ(f.adds->deviceMemNeeded, mb);
    }
    EXPECT_TRUE(f.adds->HaveMemory()) << "4500 needed, 1024 present";
    // The figure expected here is the 4500 left by the last table row, so reordering the table
    // would change this check.
    f.adds->LowMemoryDevice = static_cast<Adds::Memory>(7);
    f.adds->GetMemory();
    EXPECT_EQ(f.adds->deviceMemNeeded, 4500) << "a tier outside the table keeps the figure";
}

TEST_F(AddsTest, PortraitIsOnlyTheUprightOrientationAndTabletsByScreen) {
    Framework f;
    w.device.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_TRUE(f.adds->IsPortrait());
    w.device.SetOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_FALSE(f.adds->IsPortrait());
    w.device.SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(f.adds->IsPortrait());

    // The diagonal is about 2577 pixels, which at 420 dpi is 6.1 inches, with sides at about 2.17
    // to 1.
    w.device.SetScreenSize(2340, 1080);
    w.device.SetDpi(420);
    EXPECT_FALSE(f.adds->isIpad()) << "a long phone screen";
    w.device.SetScreenSize(2048, 1536);
    w.device.SetDpi(264);
    EXPECT_TRUE(f.adds->isIpad()) << "9.7 inches, 4:3";
    // The pixels are the same as before, with a diagonal of 2560. At 264 dpi that is 9.7 inches
    // and at 500 dpi 5.1, so the pixel count alone does not make a tablet.
    w.device.SetDpi(500);
    EXPECT_FALSE(f.adds->isIpad()) << "a small 4:3 screen is a phone";
}

TEST_F(AddsTest, ASecondSettingsObjectDestroysItselfAndTheFirstStays) {
    Framework f;
    // A Ref turns false once its object is destroyed, so it can still be tested after the frame in
    // which the copy goes.
    Ref<SceneObject> other = &SceneObject::Create("MoreAds");
    other->AddComponent<Adds>();
    w.world.Frame();
    EXPECT_EQ(Adds::Instance(), f.adds);
    EXPECT_FALSE(other) << "the copy's whole object is gone";
}

TEST_F(AddsTest, StartUpSilencesTheLogKeepsTheScreenOnKeepsTheObjectAndShowsTheBannerAfterSevenSeconds) {
    Framework f;
    // These fields are set before the first frame because start-up reads them there. In P50 mode
    // it turns Hybrid into Single, and the banner key sends the later banner to max.
    f.adds->Banner = Adds::BannerType::TopBanner;
    f.adds->BannerPrefKey = Adds::AdPrefKey::Max;
    f.adds->Ads = Adds::AdsPercentage::P50;
    f.adds->smartType = Adds::SmartType::Hybrid;
    w.world.Frame();
    EXPECT_FALSE(Log::IsEnabled());
    EXPECT_EQ(w.device.SleepTimeout(), kSleepNever);
    EXPECT_EQ(f.root->GetScene(), &w.world.engine().KeptScene());
    EXPECT_EQ(f.adds->smartType, Adds::SmartType::Single);
    // The two waits enclose the seven-second delay: nothing after 6.9 seconds, exactly one banner
    // after 7.1. The margins absorb the length of a frame.
    w.world.Seconds(6.9);
    EXPECT_EQ(TraceCount("max.ShowBanner"), 0);
    w.world.Seconds(0.2);
    EXPECT_EQ(TraceCount("max.ShowBanner"), 1);
}

}  // namespace
