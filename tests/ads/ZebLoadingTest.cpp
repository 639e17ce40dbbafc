// The loading screen's timed loads: the 3 s cover, the minimum time, the
// tap-to-continue button (tapped or automatic), the typed-in texts, the
// loading vibration and the fade out; a scene outside the build list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "ads/engagement/ZebHaptics.h"
#include "ads/engagement/ZebLoading.h"
#include "platform/core/Assets.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGroup.h"
#include "support/TestWorld.h"

using namespace platform;
using ads::ZebLoading;

namespace {

// The haptics service sits on the kept loading screen, so it outlives the loads.
const char* kScreen = R"({"objects": [
    {"name": "LoadingScreen", "components": [{"type": "ZebLoading", "IsPersistent": true, "Delay": 4.0,
        "Loading": "LoadingScreen/Screen", "ClickForContinue": "LoadingScreen/Screen/Continue",
        "LoadingTxt": "LoadingScreen/Screen/Text", "ClickForContinueTxt": "LoadingScreen/Screen/ContinueText"}],
     "children": [{"name": "Screen", "active": false, "components": [{"type": "UiGroup"}], "children": [
        {"name": "Text", "active": false, "components": [{"type": "Text", "text": "Loading..."}]},
        {"name": "ContinueText", "active": false, "components": [{"type": "Text", "text": "Tap to continue"}]},
        {"name": "Continue", "active": false}]},
        {"name": "Haptics", "components": [{"type": "ZebHaptics"}]}]}]})";

// The build list as two small scenes, "Splash" and "Menu", of a private
// asset folder; the real ones are put back on destruction. Make it after
// the world's scene is loaded.
struct SmallBuildList {
    SmallBuildList() {
        std::filesystem::create_directories(dir.path() + "/scenes");
        for (const char* name : {"Splash", "Menu"}) {
            std::ofstream(dir.path() + "/scenes/" + name + ".scene.json")
                << R"({"objects": [{"name": ")" << name << R"(Marker"}]})";
        }
        Assets::SetRoot(dir.path());
        ProjectSettings::Current().SetBuildScenes({"Splash", "Menu"});
    }
    ~SmallBuildList() {
        SceneLoading::SetSimulatedLoadSeconds(0.0);
        Assets::SetRoot(oldRoot);
        ProjectSettings::Current().SetBuildScenes(oldScenes);
    }
    testsupport::TempDir dir;
    std::string oldRoot = Assets::Root();
    std::vector<std::string> oldScenes = ProjectSettings::Current().BuildScenes();
};

// Frames of 1/64 s add up exactly.
class ZebLoadingTest : public ::testing::Test {
protected:
    ZebLoadingTest() : world(64.0) {}
    void SetUp() override {
        world.Load(kScreen, "Boot");
        buildList = std::make_unique<SmallBuildList>();
        loading = ZebLoading::Instance().Get();
        ASSERT_NE(loading, nullptr);
    }
    void TearDown() override { buildList.reset(); }

    static bool Active(const std::string& path) { return Engine::Current().FindSceneObject(path) != nullptr; }
    static bool ButtonShown() { return Active("LoadingScreen/Screen/Continue"); }
    static bool MenuActive() {
        Scene* s = SceneLoading::ActiveScene();
        return s && s->GetName() == "Menu";
    }
    UiGroup& Screen() { return *loading->Loading; }
    // Seconds from now until the button shows (1/64 s resolution).
    double UntilButton(double limit) {
        double t = 0.0;
        while (!ButtonShown() && t < limit) {
            world.Frame();
            t += world.frameTime();
        }
        return t;
    }

    testsupport::TestWorld world;
    std::unique_ptr<SmallBuildList> buildList;
    ZebLoading* loading = nullptr;
};

struct TimingCase {
    const char* label;
    std::function<void(ZebLoading&)> start;
    double loadSeconds;  // simulated loading time
    float tempDelay;     // the minimum time the load takes on
    double buttonAt;     // seconds from the call until the button shows
};

TEST_F(ZebLoadingTest, TheButtonShowsAfterTheCoverTheMinimumTimeAndTheLoad) {
    const std::vector<TimingCase> cases = {
        // The scene is ready at once: the splash still waits its 7 s.
        {"splash, instant scene", [](ZebLoading& z) { z.SplashLoad("Menu"); }, 0.0, 7.0f, 10.0},
        {"gameplay, -1 takes Delay", [](ZebLoading& z) { z.BeforeGameplayLoadScene("Menu", -1.0f); }, 0.0, 4.0f, 7.0},
        {"gameplay, custom 2 s", [](ZebLoading& z) { z.BeforeGameplayLoadScene("Menu", 2.0f); }, 0.0, 2.0f, 5.0},
        {"gameplay, 0 is used as given", [](ZebLoading& z) { z.BeforeGameplayLoadScene("Menu", 0.0f); }, 0.0, 0.0f, 3.0},
        // A load longer than the minimum time: the button comes at 0.9 progress.
        {"gameplay, slow load", [](ZebLoading& z) { z.BeforeGameplayLoadScene("Menu", 1.0f); }, 6.0, 1.0f, 9.0},
        {"splash, load inside the 7 s", [](ZebLoading& z) { z.SplashLoad("Menu"); }, 4.0, 7.0f, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SceneLoading::SetSimulatedLoadSeconds(c.loadSeconds);
        Time::SetTimeScale(0.0f);
        Scene* before = SceneLoading::ActiveScene();
        c.start(*loading);
        EXPECT_EQ(Time::GetTimeScale(), 1.0f);
        EXPECT_EQ(loading->TempDelay, c.tempDelay);
        EXPECT_FALSE(loading->IsCalled);
        EXPECT_TRUE(loading->autoClick);
        EXPECT_TRUE(Active("LoadingScreen/Screen"));
        EXPECT_TRUE(Active("LoadingScreen/Screen/Text"));
        EXPECT_TRUE(Active("LoadingScreen/Screen/ContinueText"));
        EXPECT_NEAR(UntilButton(30.0), c.buttonAt, 2.5 / 64.0);
        EXPECT_EQ(SceneLoading::ActiveScene(), before) << "the scene waits for the continue step";
        ASSERT_NE(loading->_asyncLoad, nullptr);
        EXPECT_FALSE(loading->_asyncLoad->IsDone());
        // Let it finish, so the next case starts from a hidden screen.
        loading->TurnOfClicktoContinue();
        world.Seconds(2.0);
        EXPECT_NE(SceneLoading::ActiveScene(), before);
        EXPECT_TRUE(MenuActive());
        EXPECT_FALSE(Active("LoadingScreen/Screen"));
    }
}

TEST_F(ZebLoadingTest, WithoutATapTheLoadContinuesFiveSecondsAfterTheButton) {
    loading->SplashLoad("Menu");
    ASSERT_NEAR(UntilButton(30.0), 10.0, 2.5 / 64.0);
    world.Seconds(4.9);
    EXPECT_FALSE(loading->IsCalled);
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(MenuActive());
    world.Seconds(0.2);
    EXPECT_TRUE(loading->IsCalled);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(Active("LoadingScreen/Screen/Text"));
    EXPECT_FALSE(Active("LoadingScreen/Screen/ContinueText"));
    world.Frames(2);
    EXPECT_TRUE(MenuActive());
    // The screen fades after 1 s over 0.65 s, then is hidden at full alpha.
    EXPECT_TRUE(Active("LoadingScreen/Screen"));
    world.Seconds(1.0 + 0.3);
    EXPECT_GT(Screen().GetAlpha(), 0.0f);
    EXPECT_LT(Screen().GetAlpha(), 1.0f);
    world.Seconds(0.5);
    EXPECT_FALSE(Active("LoadingScreen/Screen"));
    EXPECT_EQ(Screen().GetAlpha(), 1.0f);
}

TEST_F(ZebLoadingTest, ATapContinuesAtOnceAndCancelsTheAutomaticCall) {
    loading->BeforeGameplayLoadScene("Menu", 1.0f);
    ASSERT_NEAR(UntilButton(30.0), 4.0, 2.5 / 64.0);
    world.Seconds(1.0);
    ads::ZebHaptics* haptics = ads::ZebHaptics::Instance().Get();
    ASSERT_NE(haptics, nullptr);
    EXPECT_TRUE(haptics->IsHapticOn) << "repeating vibration while the button waits";
    loading->TurnOfClicktoContinue();
    EXPECT_TRUE(loading->IsCalled);
    EXPECT_FALSE(haptics->IsHapticOn);
    EXPECT_FALSE(ButtonShown());
    world.Frames(3);
    EXPECT_TRUE(MenuActive());
    EXPECT_FALSE(haptics->IsRoutineRunning());
    world.Seconds(2.0);
    ASSERT_FALSE(Active("LoadingScreen/Screen"));
    // A second tap, and the time the automatic call was due, change nothing.
    loading->TurnOfClicktoContinue();
    EXPECT_FALSE(Tweens::IsTweening(Screen()));
    world.Seconds(3.0);
    EXPECT_FALSE(Active("LoadingScreen/Screen"));
    EXPECT_EQ(Screen().GetAlpha(), 1.0f);
}

TEST_F(ZebLoadingTest, TheLoadingVibrationIsOneStrongThenNormalUntilContinue) {
    loading->BeforeGameplayLoadScene("Menu", 0.0f);
    ads::ZebHaptics* haptics = ads::ZebHaptics::Instance().Get();
    ASSERT_NE(haptics, nullptr);
    ASSERT_NEAR(UntilButton(30.0), 3.0, 2.5 / 64.0);
    EXPECT_TRUE(haptics->IsHapticOn) << "the strong shot";
    world.Seconds(0.6);
    EXPECT_TRUE(haptics->IsHapticOn);
    world.Seconds(3.0);
    EXPECT_TRUE(haptics->IsRoutineRunning()) << "repeats until stopped";
    loading->TurnOfClicktoContinue();
    world.Frames(2);
    EXPECT_FALSE(haptics->IsRoutineRunning());
}

TEST_F(ZebLoadingTest, TheTextsAreTypedInOverOneSecondOfRealTime) {
    Text& text = *loading->LoadingTxt;
    loading->BeforeGameplayLoadScene("Menu", 0.0f);
    EXPECT_EQ(text.GetText(), "");
    Time::SetTimeScale(0.0f);  // the typing does not depend on game time
    world.Seconds(0.5);
    EXPECT_GT(text.GetText().size(), 0u);
    EXPECT_LT(text.GetText().size(), std::string("Loading...").size());
    EXPECT_EQ(std::string("Loading...").rfind(text.GetText(), 0), 0u) << "typed from the start";
    world.Seconds(0.6);
    EXPECT_EQ(text.GetText(), "Loading...");
    Time::SetTimeScale(1.0f);

    Text& prompt = *loading->ClickForContinueTxt;
    EXPECT_EQ(prompt.GetText(), "Tap to continue") << "shown whole until the button comes";
    // The 3 s cover is game time: it counts from when time runs again.
    ASSERT_NEAR(UntilButton(30.0), 3.0, 2.5 / 64.0);
    EXPECT_LT(prompt.GetText().size(), std::string("Tap to continue").size());
    world.Seconds(1.1);
    EXPECT_EQ(prompt.GetText(), "Tap to continue");
}

TEST_F(ZebLoadingTest, ASceneOutsideTheBuildListIsRefusedBeforeAnythingChanges) {
    const std::vector<std::pair<const char*, std::function<void(ZebLoading&)>>> entries = {
        {"splash", [](ZebLoading& z) { z.SplashLoad("Nowhere"); }},
        {"gameplay", [](ZebLoading& z) { z.BeforeGameplayLoadScene("Nowhere", 2.0f); }},
    };
    for (const auto& [label, start] : entries) {
        SCOPED_TRACE(label);
        loading->TempDelay = 123.0f;
        Time::SetTimeScale(0.5f);
        start(*loading);
        EXPECT_TRUE(world.log().HasContaining("'Nowhere' is not in the build list"));
        EXPECT_EQ(Time::GetTimeScale(), 0.5f);
        EXPECT_EQ(loading->TempDelay, 123.0f);
        EXPECT_FALSE(Active("LoadingScreen/Screen"));
        world.Seconds(12.0);
        EXPECT_FALSE(Active("LoadingScreen/Screen"));
        EXPECT_EQ(SceneLoading::ActiveScene()->GetName(), "Boot");
    }
    // The screen still works afterwards.
    Time::SetTimeScale(1.0f);
    loading->BeforeGameplayLoadScene("Menu", 0.0f);
    EXPECT_NEAR(UntilButton(30.0), 3.0, 2.5 / 64.0);
}

// The splash native banner: shown through the facade's native entry once
// the SDK side is there, the ad-ids address is set, the file is processed
// and ads are on; any missing step leaves it unshown.
TEST(ZebLoadingSplash, TheNativeBannerWaitsForTheIdsFileAndRespectsTheAdsOffSwitch) {
    struct Case {
        const char* label;
        const char* jsonLink;
        bool jsonLoaded;
        bool adsOff;
        int shows;
    };
    const std::vector<Case> cases = {
        {"all set", "http://ids.example.test/ads.json", true, false, 1},
        {"no address", "", true, false, 0},
        {"file not processed yet", "http://ids.example.test/ads.json", false, false, 0},
        {"ads switched off", "http://ids.example.test/ads.json", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        adstest::AdsWorld w(64.0);
        w.world.Load(kScreen, "Boot");
        adstest::Framework f;
        f.calling->CanShowNativeAd = true;
        w.world.Frame();
        SmallBuildList buildList;
        ads::AddIds::JsonLink = c.jsonLink;
        ads::AdsProvider::Is_JsonLoaded = c.jsonLoaded;
        f.adds->DisableAds = c.adsOff ? ads::Adds::Status::Yes : ads::Adds::Status::No;
        ZebLoading::Instance()->SplashLoad("Menu");
        w.world.Seconds(1.0);
        EXPECT_EQ(adstest::TraceCount("Native.Show"), c.shows);
        EXPECT_EQ(adstest::TraceCount("max.HideNativeBanner"), 0) << "the loading screen is still up";
        if (!c.jsonLoaded) {
            ads::AdsProvider::Is_JsonLoaded = true;  // the file arrives later
            w.world.Seconds(0.5);
            EXPECT_EQ(adstest::TraceCount("Native.Show"), 1);
        }
    }
}

}  // namespace
