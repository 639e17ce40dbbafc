// The menu scenes' components: the activity selection's unlock state from the
// save and its unlock controls, the loading bar, the menu tutorial steps and
// their keys, the main menu's buttons, the splash hand-over and the
// environment switch-on.
#include <gtest/gtest.h>

#include <climits>

#include "FlowScenes.h"
#include "ads/engagement/ZebLoading.h"
#include "game/core/ActivitySelection.h"
#include "game/core/DataManager.h"
#include "game/core/LoadingScript.h"
#include "game/core/MainMenu.h"
#include "game/core/SaveLoadData.h"
#include "game/core/TutorialManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/os/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

using testsupport::ObjectAt;

namespace {

// Reads the object's own active flag and ignores its parents, so a child can count as shown while
// the panel above it is hidden. Tests that care about the panel check its path as well.
bool Shown(const std::string& path) { return ObjectAt(path).ActiveSelf(); }

// Saves a default record with UnlockActivity changed. Call it after the TestWorld is made and
// before the scene loads, so the components find the record when they start. The ASSERT inside
// leaves this helper alone on failure; the calling test carries on.
void SaveUnlocked(int unlocked) {
    game::GameData d;
    d.UnlockActivity = unlocked;
    ASSERT_TRUE(game::SaveLoadData::SaveData(d));
}

// An activity selection over `buttons` locked activity buttons (label, then
// an unlock control that presses UnlockLvlByWatchingAd with itself), and an
// in-house entry with one child after them.
std::string SelectionScene(int buttons) {
    // Each generated entry ends with a comma. The "Ad" entry that follows the list closes the
    // array, so the JSON stays valid for any count, including zero.
    std::string list;
    for (int i = 0; i < buttons; ++i) {
        // The same path names the control that the click passes as its argument: for i = 3 the
        // Unlock button under A3 calls the method with "List/A3/Unlock".
        const std::string path = "List/A" + std::to_string(i);
        // Buttons start not interactable and their unlock controls start inactive, so a playable
        // button or a visible control in a test was switched by the component.
        list += R"({"name": "A)" + std::to_string(i) + R"(", "components": [{"type": "UiRect"}, {"type": "Button", "interactable": false}],
            "children": [{"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text"}]},
                         {"name": "Unlock", "active": false, "components": [{"type": "UiRect"},
                            {"type": "Button", "onClick": [{"target": "Selection", "component": "ActivitySelection",
                              "method": "UnlockLvlByWatchingAd", "args": [")" + path + R"(/Unlock"]}]}]}]},)";
    }
    // "Ad" is a child of the same List that ActivityParent names, but it has no Button. Its Window
    // starts inactive, so a refresh that ran on past the activity buttons and switched it on would
    // be noticed.
    return flowtest::Scene(R"(
        {"name": "Data", "components": [{"type": "DataManager"}]},
        {"name": "Selection", "components": [{"type": "ActivitySelection", "ActivityParent": "List"}]},
        {"name": "List", "components": [{"type": "UiRect"}], "children": [)" + list + R"(
            {"name": "Ad", "components": [{"type": "UiRect"}], "children": [{"name": "Window", "active": false}]}]})");
}

// One saved value and the list it should produce. `unlocked` is the index of the last open
// activity, not a count: 2 opens 0, 1 and 2, and button 3 offers the unlock.
struct UnlockCase {
    const char* name;
    int unlocked;
    std::vector<int> playable;    // buttons that can be pressed
    std::vector<int> showUnlock;  // buttons whose unlock control is shown
};

// Holds no state; the test body makes its own TestWorld, so the saved record of one case is set up
// apart from the next.
class ActivityUnlockState : public ::testing::TestWithParam<UnlockCase> {};

// The scenes are built with this count and both readers below loop to it. A reader that went
// further than the scene would ask ObjectAt for a path that is not there.
constexpr int kButtons = 5;

// Collects the indices of the pressable buttons in ascending order, so a test can compare the
// whole list at once and a wrongly open button fails as surely as a missing one.
std::vector<int> Playable() {
    std::vector<int> out;
    for (int i = 0; i < kButtons; ++i)
        if (ObjectAt("List/A" + std::to_string(i)).GetComponent<Button>()->GetInteractable()) out.push_back(i);
    return out;
}

// The counterpart of Playable for the unlock controls. More than one index in the result means a
// control of an earlier state was left on.
std::vector<int> UnlockShown() {
    std::vector<int> out;
    for (int i = 0; i < kButtons; ++i)
        if (Shown("List/A" + std::to_string(i) + "/Unlock")) out.push_back(i);
    return out;
}

}  // namespace

// The record is written first, the scene is loaded over it, and one frame lets the component apply
// it. The checks then read the buttons, the unlock controls and the neighbouring ad entry.
TEST_P(ActivityUnlockState, FollowsTheSavedRecord) {
    const UnlockCase& c = GetParam();
    testsupport::TestWorld world;
    SaveUnlocked(c.unlocked);
    world.Load(SelectionScene(kButtons), "ActivitySelection");
    // Stops time after the load, as a paused game would leave it, so the check after the frame
    // proves that the menu itself sets the scale back to 1.
    Time::SetTimeScale(0.0f);
    world.Frame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_EQ(Playable(), c.playable);
    EXPECT_EQ(UnlockShown(), c.showUnlock);
    EXPECT_FALSE(Shown("List/Ad/Window")) << "the entry after the buttons is left alone";
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

// The edges matter here. kButtons is one past the last index 4, so everything is open and no
// control is left to offer. With -1 nothing is open and not even button 0 offers an unlock.
// INT_MAX has no int successor, so the "next" index cannot come from plain addition. The names
// become part of the test names, which googletest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Saves, ActivityUnlockState,
    ::testing::Values(UnlockCase{"first_only", 0, {0}, {1}},
                      UnlockCase{"three", 2, {0, 1, 2}, {3}},
                      UnlockCase{"all_done", kButtons, {0, 1, 2, 3, 4}, {}},
                      UnlockCase{"negative_changes_nothing", -1, {}, {}},
                      UnlockCase{"far_past_the_list", INT_MAX, {0, 1, 2, 3, 4}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one press through to its results: the control hides, the next button opens, the offer
// moves on by one, and both the file and the record in memory go from 2 to 3.
TEST(ActivitySelection, TheUnlockControlUnlocksTheNextActivityAndSavesIt) {
    testsupport::TestWorld world;
    SaveUnlocked(2);
    world.Load(SelectionScene(kButtons), "ActivitySelection");
    world.Frame();
    ASSERT_EQ(UnlockShown(), std::vector<int>{3});
    // Loading the scene refreshes the buttons as well and may log the same kind of line, so the
    // log is emptied to count what the press alone writes.
    world.log().Clear();

    // ByPath returns an empty string when the press went through and a reason otherwise, so
    // comparing with "" also prints what stopped it.
    EXPECT_EQ(UiPress::ByPath("List/A3/Unlock"), "");
    EXPECT_FALSE(Shown("List/A3/Unlock"));
    EXPECT_EQ(Playable(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(UnlockShown(), std::vector<int>{4});
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, 3) << "the file holds the new unlock";
    EXPECT_EQ(game::DataManager::Instance()->Data->UnlockActivity, 3);
    // The new value 3 covers buttons 0 to 3, which makes four lines; button 4 stays locked and
    // adds none.
    EXPECT_EQ(world.log().Count("3 Unlock Activity"), 4u) << "one line per refreshed button";
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

// The choice lives in the record in memory: the gameplay scene loads it,
// a restart before any save forgets it.
TEST(ActivitySelection, ASelectedActivityIsPlayedWithoutBeingSaved) {
    testsupport::TestWorld world;
    SaveUnlocked(1);
    world.Load(SelectionScene(kButtons), "ActivitySelection");
    world.Frame();
    auto& selection = *ObjectAt("Selection").GetComponent<game::ActivitySelection>();
    // Both calls change the DataManager's record. The file is read again below and must still hold
    // the default Activity 0.
    selection.selectLevel(1);
    selection.SetSceneIndex(7);
    EXPECT_EQ(game::DataManager::Instance()->Data->Activity, 1);
    EXPECT_EQ(game::DataManager::Instance()->Data->SceneIndex, 7);
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, 0) << "nothing was saved";

    // Activity 1 is an index into Levels, so it must bring in the second entry, Yard. Had the
    // choice been lost between the scenes, index 0 would have loaded CellBlock.
    world.Load(flowtest::Scene(R"({"name": "Levels", "components": [{"type": "SceneHandler", "Levels": [
        {"SceneName": "CellBlock"}, {"SceneName": "Yard"}]}]})"), "Main");
    world.Seconds(1.5);
    EXPECT_EQ(SceneLoading::FindByName("CellBlock"), nullptr);
    EXPECT_NE(SceneLoading::FindByName("Yard"), nullptr);
    // Checked again after the gameplay scene has run, since starting a level must not write the
    // choice to the file either.
    EXPECT_EQ(game::SaveLoadData::LoadData()->Activity, 0);
}

TEST(ActivitySelection, LeavesForTheChosenSceneBehindTheLoadingScreenAndRefusesAnUnknownOne) {
    testsupport::TestWorld world;
    SaveUnlocked(0);
    world.Load(SelectionScene(kButtons) , "ActivitySelection");
    // Added beside the selection instead of replacing it, because levelLoadSelection needs the
    // list and the loading screen to exist together.
    world.Load(flowtest::Scene(R"({"name": "LoadingScreen", "components": [{"type": "ZebLoading",
        "IsPersistent": true, "Delay": 1.0, "Loading": "LoadingScreen/Screen"}],
        "children": [{"name": "Screen", "active": false, "components": [{"type": "UiGroup"}]}]})"),
               "Kept", LoadMode::Additive);
    world.Frame();
    auto& selection = *ObjectAt("Selection").GetComponent<game::ActivitySelection>();

    // The unknown name goes first: it must leave the loading screen down and the list pressable,
    // and the valid request after it shows that the refusal left nothing stuck.
    selection.levelLoadSelection("NoSuchScene");
    EXPECT_TRUE(world.log().HasContaining("'NoSuchScene' is not in the build list"));
    EXPECT_FALSE(Shown("LoadingScreen/Screen")) << "nothing started";
    EXPECT_EQ(UiPress::ByPath("List/A0"), "") << "the list stays usable";

    selection.levelLoadSelection("Yard");
    EXPECT_TRUE(Shown("LoadingScreen/Screen"));
    EXPECT_FLOAT_EQ(ads::ZebLoading::Instance()->TempDelay, 1.0f) << "the screen's own delay";
}

// --- loading bar

namespace {

// Slider and percentage sit under one inactive Bar object, so showing or hiding Bar handles both.
// The separate Menu button is there to be pressed after a refused load.
std::string BarScene() {
    return flowtest::Scene(R"(
        {"name": "Loading", "components": [{"type": "LoadingScript", "LoadingSlider": "Canvas/Bar/Slider",
            "LoadingText": "Canvas/Bar/Percent", "Loading": "Canvas/Bar"}]},
        {"name": "Canvas", "components": [{"type": "UiRect"}], "children": [
            {"name": "Bar", "active": false, "components": [{"type": "UiRect"}], "children": [
                {"name": "Slider", "components": [{"type": "UiRect"}, {"type": "Slider"}]},
                {"name": "Percent", "components": [{"type": "UiRect"}, {"type": "Text", "text": "0%"}]}]}]},
        {"name": "Menu", "components": [{"type": "UiRect"}, {"type": "Button"}]})");
}

}  // namespace

TEST(LoadingBar, ShowsTheLoadProgressAsAFullBarAtTheReadyPoint) {
    testsupport::TestWorld world;
    world.Load(BarScene(), "MainMenu");
    auto& bar = *game::LoadingScript::Instance();
    const struct {
        float progress;
        float value;
        const char* text;
    } cases[] = {{0.0f, 0.0f, "0%"}, {0.45f, 0.5f, "50%"}, {0.3f, 1.0f / 3.0f, "33%"},
                 {0.9f, 1.0f, "100%"},  {1.0f, 1.0f, "100%"}, {-0.2f, 0.0f, "0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        bar.ShowProgress(c.progress);
        // Compared with a tolerance because a third and the division by 0.9 have no exact float
        // value.
        EXPECT_NEAR(ObjectAt("Canvas/Bar/Slider").GetComponent<Slider>()->GetValue(), c.value, 1e-5f);
        EXPECT_EQ(ObjectAt("Canvas/Bar/Percent").GetComponent<Text>()->GetText(), c.text);
    }
}

TEST(LoadingBar, FollowsALoadUntilTheSceneReplacesTheMenu) {
    testsupport::TestWorld world;
    world.Load(BarScene(), "MainMenu");
    // Stretches the load to one second so that there is a halfway point to look at.
    SceneLoading::SetSimulatedLoadSeconds(1.0);
    game::LoadingScript::Instance()->SceneLoad("Demo");
    EXPECT_TRUE(Shown("Canvas/Bar"));
    world.Seconds(0.5);
    const std::string halfway = ObjectAt("Canvas/Bar/Percent").GetComponent<Text>()->GetText();
    const float value = ObjectAt("Canvas/Bar/Slider").GetComponent<Slider>()->GetValue();
    // The range is wide because the exact value at half a second depends on how the frames fall.
    EXPECT_GT(value, 0.3f);
    EXPECT_LT(value, 0.7f);
    // The text is worked out again from the slider's own value, so the two must agree whatever the
    // progress is: a value of 0.52 has to read "52%".
    EXPECT_EQ(halfway, std::to_string(static_cast<int>(std::lround(value * 100))) + "%");
    world.Seconds(1.0);
    SceneLoading::SetSimulatedLoadSeconds(0.0);
    EXPECT_NE(SceneLoading::FindByName("Demo"), nullptr);
    EXPECT_EQ(SceneLoading::FindByName("MainMenu"), nullptr);
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

// A refused load must undo what SceneLoad began: the bar is hidden, the old scene is still loaded,
// and its button takes a press.
TEST(LoadingBar, ASceneOutsideTheBuildListLeavesTheMenuUsable) {
    testsupport::TestWorld world;
    world.Load(BarScene(), "MainMenu");
    game::LoadingScript::Instance()->SceneLoad("NoSuchScene");
    world.Frames(3);
    EXPECT_TRUE(world.log().HasContaining("Loading bar: scene 'NoSuchScene' cannot be loaded"));
    EXPECT_FALSE(Shown("Canvas/Bar"));
    EXPECT_NE(SceneLoading::FindByName("MainMenu"), nullptr);
    EXPECT_EQ(UiPress::ByPath("Menu"), "");
}

// --- menu tutorial

namespace {

// One combination of stored keys and scene settings with the panels it should show. The scene's
// step has Index 2, so a counter of 2 makes it the current one.
struct StepCase {
    const char* name;
    int counter;       // stored "TutorialManager"
    int hintDismissed;  // stored "SettingBtnAnim"
    // Stands in for the dismissed hint but not for the counter, which still has to match.
    bool startPlay;
    bool tutorial, main, inHouse;  // shown after the first frame
};

class MenuTutorialStart : public ::testing::TestWithParam<StepCase> {};

// Starts with Main and InHouse on and Tutorial off, the state that a current step has to turn
// round. Index is fixed at 2, so tests choose the step through the stored counter.
std::string TutorialScene(bool startPlay, bool enableAdds = false) {
    // The first piece is made a std::string because + cannot join two plain character pointers.
    return flowtest::Scene(std::string(R"(
        {"name": "Step", "components": [{"type": "TutorialManager", "Tutorial_Panel": "Canvas/Tutorial",
            "Main_Panel": "Canvas/Main", "InHouse": "Canvas/InHouse", "Index": 2, "StartPlay": )") +
                           (startPlay ? "true" : "false") + R"(, "EnableAdds": )" + (enableAdds ? "true" : "false") +
                           R"(}]},
        {"name": "Loading", "components": [{"type": "LoadingScript", "Loading": "Canvas/Bar"}]},
        {"name": "Canvas", "components": [{"type": "UiRect"}], "children": [
            {"name": "Tutorial", "active": false, "components": [{"type": "UiRect"}]},
            {"name": "Main", "components": [{"type": "UiRect"}]},
            {"name": "InHouse", "components": [{"type": "UiRect"}]},
            {"name": "Bar", "active": false, "components": [{"type": "UiRect"}]}]})");
}

}  // namespace

// The step shows when the counter equals 2 and either the hint was dismissed or StartPlay is set.
// Tutorial is then on with Main and InHouse both off; otherwise all three stay as authored. The
// keys are stored before the load because the step looks at them when it starts.
TEST_P(MenuTutorialStart, ShowsItsStepOnlyWhenItIsTheCurrentOneAndTheHintWasDismissed) {
    const StepCase& c = GetParam();
    testsupport::TestWorld world;
    Prefs::SetInt(game::TutorialManager::kCounterKey, c.counter);
    Prefs::SetInt(game::TutorialManager::kSettingBtnAnimKey, c.hintDismissed);
    world.Load(TutorialScene(c.startPlay));
    world.Frame();
    EXPECT_EQ(Shown("Canvas/Tutorial"), c.tutorial);
    EXPECT_EQ(Shown("Canvas/Main"), c.main);
    EXPECT_EQ(Shown("Canvas/InHouse"), c.inHouse);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuTutorialStart,
    ::testing::Values(StepCase{"hint_not_dismissed", 2, 0, false, false, true, true},
                      StepCase{"current_step", 2, 1, false, true, false, false},
                      StepCase{"start_play_without_the_hint", 2, 0, true, true, false, false},
                      StepCase{"another_step", 3, 1, false, false, true, true},
                      StepCase{"start_play_on_another_step", 1, 0, true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving has two effects, the counter going from 2 to 3 and the load behind the bar. The counter
// is checked before any frame runs, so it has to be stored by the call itself and not when the new
// scene arrives.
TEST(MenuTutorial, LeavingMovesTheCounterOnAndLoadsThroughTheLoadingBar) {
    testsupport::TestWorld world;
    Prefs::SetInt(game::TutorialManager::kCounterKey, 2);
    Prefs::SetInt(game::TutorialManager::kSettingBtnAnimKey, 1);
    world.Load(TutorialScene(false, true), "MainMenu");
    world.Frame();
    ASSERT_TRUE(Shown("Canvas/Tutorial"));
    SceneLoading::SetSimulatedLoadSeconds(0.5);
    ObjectAt("Step").GetComponent<game::TutorialManager>()->LoadScene("Demo");
    SceneLoading::SetSimulatedLoadSeconds(0.0);
    EXPECT_EQ(Prefs::GetInt(game::TutorialManager::kCounterKey), 3);
    EXPECT_TRUE(Shown("Canvas/Bar"));
    world.Seconds(1.0);
    EXPECT_NE(SceneLoading::FindByName("Demo"), nullptr);
    EXPECT_EQ(world.log().ErrorCount(), 0u) << "the interstitial request without ads changes nothing";

    // The next start of the same step: the counter has moved past it.
    world.Load(TutorialScene(false), "MainMenu");
    world.Frame();
    EXPECT_FALSE(Shown("Canvas/Tutorial"));
    EXPECT_TRUE(Shown("Canvas/Main"));
}

// Adding 1 to INT_MAX would overflow a signed int, so the counter has to stay where it is. The
// unknown scene keeps the step's own scene loaded, which lets the bar be checked afterwards.
TEST(MenuTutorial, TheCounterOnlyGrowsAndStopsAtTheTopOfTheRange) {
    testsupport::TestWorld world;
    Prefs::SetInt(game::TutorialManager::kCounterKey, INT_MAX);
    world.Load(TutorialScene(false));
    world.Frame();
    ObjectAt("Step").GetComponent<game::TutorialManager>()->LoadScene("NoSuchScene");
    EXPECT_EQ(Prefs::GetInt(game::TutorialManager::kCounterKey), INT_MAX);
    EXPECT_FALSE(Shown("Canvas/Bar")) << "the refused load gives the menu back";
}

// --- main menu

namespace {

// This loading screen has no ClickForContinue object, so leaving it depends on the automatic
// continue. The Play button shows whether the menu still takes presses.
std::string MenuScene() {
    return flowtest::Scene(R"(
        {"name": "Menu", "components": [{"type": "MainMenu"}]},
        {"name": "LoadingScreen", "components": [{"type": "ZebLoading", "Delay": 2.5, "Loading": "LoadingScreen/Screen"}],
         "children": [{"name": "Screen", "active": false, "components": [{"type": "UiGroup"}]}]},
        {"name": "Play", "components": [{"type": "UiRect"}, {"type": "Button"}]})");
}

}  // namespace

TEST(MainMenu, LoadsTheNextSceneBehindTheLoadingScreenWithItsOwnDelay) {
    testsupport::TestWorld world;
    world.Load(MenuScene(), "MainMenu");
    Time::SetTimeScale(0.0f);
    world.Frame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    auto& menu = *ObjectAt("Menu").GetComponent<game::MainMenu>();

    menu.SceneLoad("NoSuchScene");
    EXPECT_TRUE(world.log().HasContaining("'NoSuchScene' is not in the build list"));
    EXPECT_FALSE(Shown("LoadingScreen/Screen"));
    EXPECT_EQ(UiPress::ByPath("Play"), "") << "the menu stays usable";

    // Runs after the refused request on the same menu, so it also shows that the refusal does not
    // block a later load.
    menu.SceneLoad("ActivitySelection");
    EXPECT_TRUE(Shown("LoadingScreen/Screen"));
    EXPECT_FLOAT_EQ(ads::ZebLoading::Instance()->TempDelay, 2.5f);
    world.Seconds(3.0 + 2.5 + 5.0 + 0.2);  // first wait, delay, automatic continue
    EXPECT_NE(SceneLoading::FindByName("ActivitySelection"), nullptr);
}

// No ad framework is in this scene, so the requests have nothing to reach: no page may open and no
// error may be logged, while setPref still stores its value and the privacy link can still be
// read.
TEST(MainMenu, AdRatingAndPageRequestsWithoutTheAdFrameworkNeverBreakTheMenu) {
    testsupport::TestWorld world;
    world.Load(MenuScene(), "MainMenu");
    world.Frame();
    auto& menu = *ObjectAt("Menu").GetComponent<game::MainMenu>();
    menu.MoreGames();
    menu.Rating();
    menu.PrivacyPolicy();  // the bridge's one unguarded entry: no facade to reach
    menu.setPref(3);
    EXPECT_EQ(Prefs::GetInt(game::MainMenu::kModeKey), 3);
    EXPECT_TRUE(Device::Current().OpenedUrls().empty());
    EXPECT_EQ(world.log().ErrorCount(), 0u);
    EXPECT_EQ(game::MainMenu::PrivacyPolicyLink(), "https://www.tavrelstudio.example/tavrel/privacy");
}

// With the ad framework of the first scene kept beside the menu, the buttons
// reach the bridge: the privacy page of the build and the store page open.
TEST(MainMenu, WithTheAdFrameworkThePrivacyAndStorePagesOpen) {
    testsupport::TestWorld world;
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("Splash", LoadMode::Replace, &problems), nullptr);
    world.Frame();
    // Additive, because replacing the Splash scene could take the ad framework away along with it.
    world.Load(MenuScene(), "MainMenu", LoadMode::Additive);
    world.Frame();
    auto& menu = *ObjectAt("Menu").GetComponent<game::MainMenu>();
    // Whatever the splash opened is dropped here, so the two entries checked below are those of
    // the two calls, in call order.
    Device::Current().ClearOpenedUrls();
    menu.PrivacyPolicy();
    menu.MoreGames();
    const std::vector<std::string>& opened = Device::Current().OpenedUrls();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://www.tavrelstudio.example/tavrel/privacy");
    // Looks for the package id alone, so the check does not depend on the form of store address
    // the device gets.
    EXPECT_NE(opened[1].find("?id=com.tavrelstudio.tavrel"), std::string::npos) << opened[1];
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

// --- splash and environment

// The splash alone with a loading screen (the ad framework, which also keeps
// the screen awake, is left out).
TEST(Splash, HandsOverToTheMainMenuThroughTheLoadingScreenAndKeepsTheScreenAwake) {
    testsupport::TestWorld world;
    // A precondition: if the device already never slept, the same check after the first frame
    // would prove nothing.
    ASSERT_NE(Device::Current().SleepTimeout(), kSleepNever);
    world.Load(flowtest::Scene(R"(
        {"name": "LoadingScreen", "components": [{"type": "ZebLoading", "IsPersistent": true,
            "Loading": "LoadingScreen/Screen", "ClickForContinue": "LoadingScreen/Screen/Continue"}],
         "children": [{"name": "Screen", "active": false, "components": [{"type": "UiGroup"}], "children": [
            {"name": "Continue", "active": false, "components": [{"type": "UiRect"}, {"type": "Button", "onClick": [
                {"target": "LoadingScreen", "component": "ZebLoading", "method": "TurnOfClicktoContinue"}]}]}]}]},
        {"name": "Splash", "components": [{"type": "splash"}]})"),
               "Splash");
    Time::SetTimeScale(0.0f);
    world.Frame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_EQ(Device::Current().SleepTimeout(), kSleepNever);
    EXPECT_TRUE(Shown("LoadingScreen/Screen"));

    // Together with the frame above this stops just short of the 10 s mark, and the next 0.4 s
    // step crosses it, so the button is pinned to that moment from both sides.
    world.Seconds(9.8);  // 3 s first wait + 7 s minimum
    EXPECT_FALSE(Shown("LoadingScreen/Screen/Continue"));
    world.Seconds(0.4);
    ASSERT_TRUE(Shown("LoadingScreen/Screen/Continue"));
    EXPECT_EQ(SceneLoading::FindByName("MainMenu"), nullptr) << "held until continue";
    // The press runs TurnOfClicktoContinue through the button's onClick, which releases the held
    // scene; a few frames are then enough for MainMenu to replace Splash.
    EXPECT_EQ(UiPress::ByPath("LoadingScreen/Screen/Continue"), "");
    world.Frames(3);
    EXPECT_NE(SceneLoading::FindByName("MainMenu"), nullptr);
    EXPECT_EQ(SceneLoading::FindByName("Splash"), nullptr);
    // The loading screen is persistent and outlives the Splash scene, so its path can still be
    // looked up once the fade is over.
    world.Seconds(2.0);
    EXPECT_FALSE(Shown("LoadingScreen/Screen")) << "faded out";
    EXPECT_EQ(world.log().ErrorCount(), 0u);
}

TEST(Splash, WithoutALoadingScreenSaysSoAndStays) {
    testsupport::TestWorld world;
    world.Load(flowtest::Scene(R"({"name": "Splash", "components": [{"type": "splash"}]})"), "Splash");
    // Longer than the 10 s a normal hand-over takes, so a late scene change would be caught too.
    world.Seconds(12.0);
    EXPECT_TRUE(world.log().HasContaining("splash: no loading screen in the scene"));
    EXPECT_NE(SceneLoading::FindByName("Splash"), nullptr);
}

// No frame runs between the load and the checks, so the objects have to be switched on during
// creation. The unlisted child proves that the list decides, not the parent.
TEST(CityActivator, SwitchesItsEnvironmentObjectsOnWhenCreated) {
    testsupport::TestWorld world;
    world.Load(flowtest::Scene(R"(
        {"name": "Env", "components": [{"type": "CityActivator", "_Env": ["Env/Streets", "Env/Lights"]}],
         "children": [{"name": "Streets", "active": false}, {"name": "Lights", "active": false},
                      {"name": "Unlisted", "active": false}]})"));
    EXPECT_TRUE(Shown("Env/Streets"));
    EXPECT_TRUE(Shown("Env/Lights"));
    EXPECT_FALSE(Shown("Env/Unlisted"));
}
