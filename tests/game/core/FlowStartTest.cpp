// Start-up paths of the gameplay scene's components: initialisation through
// the game root or by the component itself, fades on load, activities
// authored inactive, and the services re-registering when "Main" reloads.
#include <gtest/gtest.h>

#include "FlowScenes.h"
#include "ads/engagement/ZebHaptics.h"
#include "ads/engagement/ZebLoading.h"
#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/Fading.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "support/TestWorld.h"

using namespace platform;
using flowtest::FlowProbe;
using flowtest::ProbeCall;

namespace {

class FlowStart : public ::testing::Test {
protected:
    // The recorded labels are static while the world is new for each test, so they have to be
    // emptied here.
    void SetUp() override { FlowProbe::Calls().clear(); }
    // The HUD scene with the fade component's fields replaced by `fadeFields`.
    void LoadWithFade(const std::string& hudFields, const std::string& fadeFields) {
        // Works on a copy of the scene text, since HudObjects has no parameter for the fade
        // component.
        std::string objects = flowtest::HudObjects(hudFields);
        // The anchor includes its comma, so `fadeFields` must end with one too: "FadeOutOnLoad":
        // false, is then followed correctly by "OnFadeEnd".
        const std::string authored = R"("Fader": "Canvas/Fade",)";
        // If the anchor is no longer in the scene text, find returns npos and replace throws
        // std::out_of_range, so the test fails instead of running with the authored fields.
        objects.replace(objects.find(authored), authored.size(), authored + fadeFields);
        world.Load(flowtest::Scene(objects));
    }
    // Dereferences the registered fade component, so a scene has to be loaded first.
    UiGroup& Overlay() { return *game::Fading::Instance()->Fader; }
    testsupport::TestWorld world;
};

}  // namespace

struct InitCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Written into "InitFromGameManager" of both the HUD and the fade component, so the two take
    // the same path.
    bool fromRoot;
};

class HudAndFadeInit : public FlowStart, public ::testing::WithParamInterface<InitCase> {};

TEST_P(HudAndFadeInit, InitialiseOnceAndFadeOutOnLoad) {
    const bool fromRoot = GetParam().fromRoot;
    // The bare field has no commas because its two uses need them on different sides: in front for
    // the HUD, behind for the fade component.
    const std::string flag = std::string(R"("InitFromGameManager": )") + (fromRoot ? "true" : "false");
    LoadWithFade(", " + flag, flag + R"(, "FadeOutOnLoad": true,)");
    world.Frame();
    game::UIManager& hud = *game::UIManager::Instance();
    EXPECT_FALSE(hud.Info_Panel->ActiveSelf()) << "the objective panel starts hidden";
    // One frame of a one-second fade gives an alpha near 1/60, so the check allows a little more
    // than 0.
    EXPECT_LT(hud.ControlsGroup->GetAlpha(), 0.05f) << "Init starts the controls' fade-in from 0";
    EXPECT_TRUE(Overlay().GetSceneObject().ActiveSelf());
    EXPECT_EQ(Overlay().GetAlpha(), 1.0f);
    EXPECT_TRUE(Overlay().blocksPointer);
    // The overlay covers for one second and then clears for another. 0.9 s is still inside the
    // cover, and 0.9 + 1.2 = 2.1 s is just past the end of both.
    world.Seconds(0.9);
    EXPECT_EQ(Overlay().GetAlpha(), 1.0f) << "one second of cover";
    world.Seconds(1.2);
    EXPECT_EQ(Overlay().GetAlpha(), 0.0f);
    // A component initialised both by the root and by itself could start a second fade, which an
    // exact count of one rules out.
    EXPECT_EQ(FlowProbe::Count("fadeEnd"), 1) << "one fade, reported once";
    EXPECT_EQ(hud.ControlsGroup->GetAlpha(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Paths, HudAndFadeInit,
                         ::testing::Values(InitCase{"ThroughTheRoot", true}, InitCase{"ByItself", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowStart, WithoutFadeOutOnLoadTheOverlayStaysAsAuthored) {
    LoadWithFade("", R"("FadeOutOnLoad": false,)");
    // Longer than the two seconds a cover and fade would take, so a fade started by mistake would
    // have reported by now.
    world.Seconds(2.5);
    EXPECT_FALSE(Overlay().GetSceneObject().ActiveSelf());
    EXPECT_EQ(FlowProbe::Count("fadeEnd"), 0);
}

TEST_F(FlowStart, AnActivityAuthoredInactiveSwitchesItselfOffWhenActivatedAndNeverStarts) {
    game::GameData d;
    // Stored before the scene loads, so that activity 0 is the saved one when the scene starts.
    // The manager's list below maps that index to "A0".
    d.Activity = 0;
    ASSERT_TRUE(game::SaveLoadData::SaveData(d));
    world.Load(flowtest::Scene(flowtest::HudObjects() + R"(,
        {"name": "A0", "active": false, "components": [{"type": "Activity", "Objective": "Hidden",
            "OnInit": [)" + ProbeCall("A0.init") + R"(]}]},
        {"name": "Activities", "components": [{"type": "ActivityManager", "Activity": [{"Index": 0, "Activity": "A0"}]}]})"));
    world.Seconds(1.0);
    auto manager = game::ActivityManager::Instance();
    // Shows that the manager did pick the activity; otherwise the inactive state below could
    // simply mean that nothing was selected.
    ASSERT_TRUE(manager->currentActivity);
    EXPECT_FALSE(manager->currentActivity->GetSceneObject().ActiveSelf());
    EXPECT_EQ(FlowProbe::Count("A0.init"), 0);
    EXPECT_FALSE(game::UIManager::Instance()->Info_Panel->ActiveSelf()) << "the objective is never shown";
}

// The loading screen and the vibration service of "Main" are not kept across
// loads: the reloaded scene brings new ones, which must take over, so that
// the restart button of the next level still goes through the loading screen.
TEST_F(FlowStart, AfterMainReloadsTheNewLoadingScreenAndHapticsAreTheInstances) {
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("Main", LoadMode::Replace, &problems), nullptr);
    world.Frame();
    // Taken before the reload to show that the first load registered both services. Neither
    // pointer is used after the restart.
    ads::ZebLoading* firstLoading = ads::ZebLoading::Instance().Get();
    ads::ZebHaptics* firstHaptics = ads::ZebHaptics::Instance().Get();
    ASSERT_NE(firstLoading, nullptr);
    ASSERT_NE(firstHaptics, nullptr);

    game::UIManager::Instance()->Restart();
    world.Seconds(0.5);
    ads::ZebLoading* second = ads::ZebLoading::Instance().Get();
    ASSERT_NE(second, nullptr);
    // Exactly one loading screen, and it belongs to the loaded "Main": the old one is gone and the
    // registered instance is not a leftover.
    EXPECT_EQ(FindAll<ads::ZebLoading>().size(), 1u);
    EXPECT_EQ(second->GetSceneObject().GetScene(), SceneLoading::FindByName("Main"));
    ASSERT_NE(ads::ZebHaptics::Instance().Get(), nullptr);
    EXPECT_EQ(FindAll<ads::ZebHaptics>().size(), 1u);

    // Cleared so that the checks below see just the messages of the second restart.
    world.log().Clear();
    game::UIManager::Instance()->Restart();
    EXPECT_FALSE(world.log().HasContaining("No loading screen"));
    // Checked before any frame has run, so the screen must already be there when Restart returns.
    EXPECT_TRUE(Engine::Current().FindSceneObject("LoadingScreen/Screen") != nullptr) << "the screen covers the reload";
    world.Seconds(0.5);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}
