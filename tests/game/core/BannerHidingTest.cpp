// Banner hiding as a first-time player meets it on the real scenes: the
// splash hands over to the main menu, the one-time tutorial comes up over the
// banner area a few seconds later without getting in the way of the menu's
// buttons, tapping its button hides the banner for 30 s for free, and the hide
// button later laid over the returned network banner costs an interstitial
// and keeps the banner away for a minute.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/banner/HideBannerHandler.h"
#include "ads/core/AddIds.h"
#include "ads/networks/LevelPlayAdsManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoading.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/AnalyticsCapture.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/MediationSdkSim.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiPress.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

using namespace platform;

using testsupport::ObjectAt;

namespace {

const std::string kCanvas = "ZebAds/BannerCanvas/";
const std::string kHideButton = kCanvas + "HideButton0";

bool Shown(const std::string& path) {
    try {
        return ObjectAt(path).ActiveInHierarchy();
    } catch (const std::runtime_error&) {
        return false;
    }
}

class BannerHiding : public ::testing::Test {
protected:
    testsupport::TestWorld world;
    AnalyticsCapture capture{world.engine().Service<AnalyticsSink>()};
    LevelPlaySdkSim& levelPlay = world.engine().Service<LevelPlaySdkSim>();
    MaxSdkSim& max = world.engine().Service<MaxSdkSim>();

    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        const double end = world.engine().UnscaledTime() + seconds;
        while (!done()) {
            if (world.engine().UnscaledTime() > end) return false;
            world.Frame();
        }
        return true;
    }
    // The top banner of whichever network the settings chose for banners
    // (the remote ad-ids file may change it).
    MediationSdkSim::BannerLayout Banner() const {
        const auto levelPlayBanner = levelPlay.Layout(ads::LevelPlayAdsManager::kBannerUnit);
        return levelPlayBanner.exists ? levelPlayBanner : max.Layout(ads::AddIds::AppLovinBannerId.Get());
    }
    bool BannerUp() const { return Banner().exists; }
    bool BannerLoaded() const { return Banner().loaded; }
    bool LevelPlayBannerUp() const { return levelPlay.Layout(ads::LevelPlayAdsManager::kBannerUnit).exists; }
    bool AnyFullScreenAd() const { return levelPlay.IsShowingFullScreen() || max.IsShowingFullScreen(); }
    static Vector2 CentreOf(const std::string& path) { return ObjectAt(path).GetComponent<UiRect>()->WorldRect().Center(); }
    // A point just inside the top edge of a button, where a banner band above it would reach first.
    static Vector2 TopOf(const std::string& path) {
        const Rect r = ObjectAt(path).GetComponent<UiRect>()->WorldRect();
        return {r.Center().x, r.YMax() - 2.0f};
    }
    // A real tap at the object's centre: the topmost control there takes it.
    static bool TapAt(const std::string& path) {
        return UiPointer::PointerClick(CentreOf(path)) == ObjectAt(path).GetComponent<Button>();
    }
    // The menu buttons still receive taps with the tutorial on screen.
    static void ExpectReachable(const std::string& path) {
        Button* button = ObjectAt(path).GetComponent<Button>();
        EXPECT_EQ(UiPointer::ControlAt(CentreOf(path)), button) << path;
        EXPECT_EQ(UiPointer::ControlAt(TopOf(path)), button) << path << " (top edge)";
    }
    void Press(const std::string& path) {
        ASSERT_EQ(UiPress::ByPath(path), "") << path;
        world.Frame();
    }
};

}  // namespace

TEST_F(BannerHiding, TheTutorialShowsOverTheMenuThenHideButtonsCostAnAdAndBringTheBannerBack) {
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("Splash", LoadMode::Replace, &problems), nullptr);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();

    // The splash shows the network banner; no tutorial in the first scene.
    ASSERT_TRUE(PlayUntil([] { return Shown("LoadingScreen/Screen/Continue"); }, 11.0));
    EXPECT_TRUE(BannerUp());
    EXPECT_FALSE(Shown(kCanvas + "TutorialOverlay"));
    Press("LoadingScreen/Screen/Continue");
    ASSERT_TRUE(PlayUntil([] { return SceneLoading::FindByName("MainMenu") != nullptr; }, 1.0));
    const double menuAt = world.engine().UnscaledTime();

    // Its delay after the menu's load, the tutorial: the mock banner with the
    // button over it at the top centre and the explanation; the real banner goes.
    world.Seconds(2.8);
    EXPECT_FALSE(Shown(kCanvas + "TutorialOverlay"));
    EXPECT_TRUE(BannerUp());
    ASSERT_TRUE(PlayUntil([] { return Shown(kCanvas + "TutorialOverlay"); }, 0.5));
    EXPECT_NEAR(world.engine().UnscaledTime() - menuAt, 3.0, 0.1);
    EXPECT_TRUE(Shown(kCanvas + "MockBanner"));
    EXPECT_TRUE(Shown(kCanvas + "TutorialConfirm"));
    ASSERT_TRUE(Shown(kHideButton));
    const UiRect& button = *ObjectAt(kHideButton).GetComponent<UiRect>();
    EXPECT_EQ(button.sizeAdjust, (Vector2{800.0f, 110.0f}));
    EXPECT_EQ(button.pivot, (Vector2{0.5f, 1.0f}));
    EXPECT_FALSE(BannerUp());

    // The menu walk goes on under it: the buttons it presses still take taps.
    for (const char* path : {"Canvas/FirstTimePanel/OKButton", "Canvas/SettingsButton"}) {
        ExpectReachable(path);
        Press(path);
    }
    ExpectReachable("Canvas/SettingsPanel/LanguageButton");
    Press("Canvas/SettingsPanel/LanguageButton");
    for (const char* path : {"Canvas/LanguagePanel/Spanish", "Canvas/LanguagePanel/DoneButton"}) ExpectReachable(path);
    Press("Canvas/LanguagePanel/DoneButton");
    world.Seconds(0.6);
    ExpectReachable("Canvas/TutorialPanel/PlayButton");
    ASSERT_TRUE(Shown(kCanvas + "TutorialOverlay")) << "only its own button closes it";

    // Tapping it completes the tutorial: banners away for 30 s, no ad.
    capture.Clear();
    ASSERT_TRUE(TapAt(kHideButton));
    const double tutorialTap = world.engine().UnscaledTime();
    EXPECT_EQ(Prefs::GetInt(ads::HideBannerHandler::kTutorialKey), 1);
    for (const char* part : {"TutorialOverlay", "MockBanner", "TutorialConfirm", "HideButton0"})
        EXPECT_FALSE(Shown(kCanvas + part)) << part;
    world.Seconds(29.8);
    EXPECT_FALSE(BannerUp());
    ASSERT_TRUE(PlayUntil([this] { return BannerUp(); }, 1.0));
    EXPECT_NEAR(world.engine().UnscaledTime() - tutorialTap, 30.5, 0.1);
    EXPECT_EQ(capture.Count("firebase", "Hide_Banner"), 0u);
    EXPECT_EQ(capture.Count("firebase", "Hide_Banner_RV"), 0u);
    EXPECT_EQ(capture.Count("firebase", "ad_impression"), 0u) << "nothing but the banner may have shown";
    EXPECT_FALSE(AnyFullScreenAd());

    // The banner is back and loads: a hide button of its size lies over it.
    ASSERT_TRUE(PlayUntil([this] { return BannerLoaded(); }, 5.0));
    world.Frame();
    ASSERT_TRUE(Shown(kHideButton));
    EXPECT_FLOAT_EQ(button.sizeAdjust.x, 3.0f * static_cast<float>(Banner().size.width)) << "the banner's width times 3";
    EXPECT_FLOAT_EQ(button.sizeAdjust.y, 150.0f) << "a phone banner's 50 times 3";
    EXPECT_EQ(button.pivot, (Vector2{0.5f, 1.0f}));
    const ads::HideBannerHandler& handler = *ads::HideBannerHandler::Instance();
    const ads::BannerPrompts& slot = handler.bannerContainers[0];
    EXPECT_TRUE(slot.IsSet);
    EXPECT_EQ(slot.IsLevelPlayBanner, LevelPlayBannerUp());
    EXPECT_EQ(slot.bannerId, LevelPlayBannerUp() ? std::string() : ads::AddIds::AppLovinBannerId.Get());

    // Tapping it hides the banner at the price of an interstitial; the banner
    // returns 60 s (and half a second) later.
    capture.Clear();
    ASSERT_TRUE(TapAt(kHideButton));
    const double hideTap = world.engine().UnscaledTime();
    EXPECT_EQ(capture.Count("firebase", "Hide_Banner"), 1u);
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(Shown(kHideButton));
    world.Frame();
    EXPECT_TRUE(AnyFullScreenAd()) << "the interstitial it costs";
    world.Seconds(60.2 - (world.engine().UnscaledTime() - hideTap));
    EXPECT_FALSE(BannerUp());
    ASSERT_TRUE(PlayUntil([this] { return BannerUp(); }, 1.0));
    EXPECT_NEAR(world.engine().UnscaledTime() - hideTap, 60.5, 0.1);
}
