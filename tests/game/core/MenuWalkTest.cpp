// A player's first session on the real scenes, pressed through like a phone:
// splash, loading screen, main menu (first-time panel, language choice, menu
// tutorial), activity selection, the cell level with the cellmate's dialogue,
// back to the main menu and into the activity selection again. Played in two
// languages; no error may be logged on the way.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/DataManager.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"
#include "platform/input/InputTimeline.h"
#include "platform/localization/Localization.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

using testsupport::ObjectAt;

namespace {

bool Shown(const std::string& path) {
    try {
        return ObjectAt(path).ActiveInHierarchy();
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string TextAt(const std::string& path) { return ObjectAt(path).GetComponent<Text>()->GetText(); }

bool Playable(const std::string& path) { return ObjectAt(path).GetComponent<Button>()->GetInteractable(); }

struct Language {
    const char* name;
    int button;  // index of its button on the language panel
    // What the player reads (the table's text; right-to-left ones shaped for display).
    std::string Says(const std::string& term) const {
        std::string text;
        EXPECT_TRUE(Localization::TryGetTranslationIn(name, term, text)) << term;
        if (!Localization::IsRightToLeft(name)) return text;
        return Localization::GetTranslation(term);  // the walk has made it current
    }
};

class FirstSession : public ::testing::TestWithParam<Language> {
protected:
    testsupport::TestWorld world;

    void Press(const std::string& path) {
        ASSERT_EQ(UiPress::ByPath(path), "") << path;
        world.Frame();
    }
    // Plays until `done` holds, at most `seconds`.
    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        const double end = world.engine().UnscaledTime() + seconds;
        while (!done()) {
            if (world.engine().UnscaledTime() > end) return false;
            world.Frame();
        }
        return true;
    }
    static bool Loaded(const char* scene) { return SceneLoading::FindByName(scene) != nullptr; }
};

}  // namespace

TEST_P(FirstSession, FromTheSplashThroughTheMenusIntoTheCellAndBack) {
    const Language lang = GetParam();
    const std::string panel = "Canvas/LanguagePanel/";
    std::vector<LoadProblem> problems;
    ASSERT_NE(SceneLoading::LoadNow("Splash", LoadMode::Replace, &problems), nullptr);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();

    // Splash: the loading screen, then its continue button.
    ASSERT_TRUE(PlayUntil([] { return Shown("LoadingScreen/Screen/Continue"); }, 11.0));
    EXPECT_GE(world.engine().UnscaledTime(), 10.0) << "3 s cover and the splash's 7 s minimum";
    Press("LoadingScreen/Screen/Continue");
    ASSERT_TRUE(PlayUntil([] { return Loaded("MainMenu"); }, 1.0));
    world.Frame();

    // Main menu, first start: the welcome panel over the menu, English chosen.
    EXPECT_TRUE(Shown("Canvas/FirstTimePanel"));
    EXPECT_TRUE(Shown("Canvas/MainPanel"));
    EXPECT_FALSE(Shown("Canvas/TutorialPanel"));
    EXPECT_FALSE(Playable(panel + "English"));
    EXPECT_EQ(TextAt("Canvas/MainPanel/Subtitle"), "The Way Out");
    EXPECT_EQ(Prefs::GetInt("FirstTime"), 1);
    Press("Canvas/FirstTimePanel/OKButton");
    EXPECT_FALSE(Shown("Canvas/FirstTimePanel"));

    // Settings, the language panel, the choice.
    Press("Canvas/SettingsButton");
    ASSERT_TRUE(Shown("Canvas/SettingsPanel"));
    Press("Canvas/SettingsPanel/LanguageButton");
    ASSERT_TRUE(Shown("Canvas/LanguagePanel"));
    Press(panel + lang.name);
    EXPECT_EQ(Localization::GetLanguage(), lang.name);
    EXPECT_EQ(Prefs::GetInt("language"), lang.button);
    EXPECT_TRUE(Playable(panel + "English"));
    EXPECT_FALSE(Playable(panel + lang.name)) << "the chosen button is the one that cannot be pressed";
    EXPECT_TRUE(Shown("Canvas/WaitPanel"));
    EXPECT_EQ(TextAt("Canvas/MainPanel/Subtitle"), lang.Says("The Way Out"));
    world.Seconds(1.6);
    EXPECT_FALSE(Shown("Canvas/WaitPanel"));

    // Closing the panel the first time starts the menu tutorial.
    Press(panel + "DoneButton");
    EXPECT_EQ(Prefs::GetInt("SettingBtnAnim"), 1);
    EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
    EXPECT_TRUE(Shown("Canvas/TutorialPanel"));
    EXPECT_FALSE(Shown("Canvas/MainPanel"));
    EXPECT_EQ(TextAt("Canvas/TutorialPanel/Hint"), lang.Says("Tap Play to choose your first mission"));
    world.Seconds(0.6);
    EXPECT_FALSE(Shown("Canvas/LanguagePanel"));

    // The tutorial leads on through the loading bar.
    Press("Canvas/TutorialPanel/PlayButton");
    EXPECT_EQ(Prefs::GetInt("TutorialManager"), 1);
    ASSERT_TRUE(PlayUntil([] { return Loaded("ActivitySelection"); }, 2.0));
    world.Frame();

    // Activity selection: the second tutorial step over the list of a fresh save.
    const std::string list = "Canvas/MainPanel/List/Content/";
    EXPECT_TRUE(Shown("Canvas/TutorialPanel"));
    EXPECT_FALSE(Shown("Canvas/MainPanel"));
    EXPECT_TRUE(Playable(list + "Activity0"));
    EXPECT_FALSE(Playable(list + "Activity1"));
    EXPECT_TRUE(ObjectAt(list + "Activity1/Unlock").ActiveSelf()) << "the first locked activity offers its unlock";
    EXPECT_FALSE(ObjectAt(list + "Activity2/Unlock").ActiveSelf());
    EXPECT_EQ(TextAt(list + "Activity0/Label"), lang.Says("Cell block"));
    Press("Canvas/TutorialPanel/StartButton");
    EXPECT_EQ(Prefs::GetInt("TutorialManager"), 2);
    EXPECT_EQ(game::DataManager::Instance()->Data->Activity, 0);

    // The gameplay scene and its first level; the cutscene plays, then the
    // shot on the cellmate, then his lines.
    ASSERT_TRUE(PlayUntil([] { return Loaded("CellBlock"); }, 4.0));
    world.Frame();
    EXPECT_EQ(SceneLoading::ActiveScene(), SceneLoading::FindByName("CellBlock"));
    const std::string box = "DialogueCanvas/Box/";
    ASSERT_TRUE(PlayUntil([&] { return Shown(box + "Continue"); }, 15.0));
    EXPECT_EQ(TextAt(box + "Name"), "Moss");
    EXPECT_EQ(TextAt("HUD/InfoPanel/Objective"), lang.Says("Get out of your cell")) << "the objective is translated too";
    EXPECT_EQ(TextAt(box + "Line"), lang.Says("The door's open. Go, before the head count."));
    EXPECT_TRUE(ObjectAt(box.substr(0, box.size() - 1)).GetComponent<Animator>()->GetBool("IsOpen"));
    UiGroup& boxLook = *ObjectAt(box.substr(0, box.size() - 1)).GetComponent<UiGroup>();
    world.Seconds(0.5);
    EXPECT_EQ(boxLook.GetAlpha(), 1.0f) << "the open box has faded in";
    EXPECT_TRUE(ObjectAt("Cellmate").GetComponent<Animator>()->GetBool("Action")) << "he points at the door";
    EXPECT_TRUE(ObjectAt("Talk/Cameras/OnCellmate").ActiveSelf());
    EXPECT_TRUE(game::UIManager::Instance()->IsFocus()) << "controls are away while he talks";

    Press(box + "Continue");
    EXPECT_EQ(TextAt(box + "Line"), lang.Says("Keep to the shadows and don't look back."));
    EXPECT_EQ(TextAt("HUD/Hint"), lang.Says("Slip out before the head count"));
    Press(box + "Continue");
    EXPECT_EQ(TextAt(box + "Name"), "Kade") << "the player answers";
    EXPECT_EQ(TextAt(box + "Line"), lang.Says("You're not coming?"));
    Press(box + "Continue");
    EXPECT_EQ(TextAt(box + "Line"), lang.Says("Then keep them busy. I'll send word."));
    Press(box + "Continue");
    EXPECT_FALSE(Shown(box + "Continue"));
    world.Seconds(0.5);
    EXPECT_EQ(boxLook.GetAlpha(), 0.0f) << "and out again once closed";
    EXPECT_FALSE(game::UIManager::Instance()->IsFocus()) << "controls are back";

    // The lessons down the corridor, in the chosen language: out of the cell,
    // a walked stretch, the jump over the crates, the roll, the block door.
    EXPECT_EQ(TextAt("HUD/Hint"), lang.Says("Walk out of your cell and down the corridor"));
    EXPECT_EQ(TextAt("HUD/Tutorials/First/Heading"), lang.Says("Moving around"));
    std::string error;
    auto corridor = InputTimeline::FromText(R"({"events": [
        {"time": 1.8, "axes": {"Vertical": 0, "Horizontal": 1}}, {"time": 2.5, "axes": {"Vertical": 1, "Horizontal": 0}},
        {"time": 7.3, "press": ["Run"]}, {"time": 9.3, "press": ["Run"]}, {"time": 9.9, "press": ["Jump"]},
        {"time": 10.4, "press": ["Jump"]}, {"time": 11.65, "press": ["Roll"]}]})", error);
    ASSERT_NE(corridor, nullptr) << error;
    corridor->Install(world.engine());
    ASSERT_TRUE(PlayUntil([] { return Shown("HUD/Tutorials/Second"); }, 8.0));
    EXPECT_EQ(TextAt("HUD/Tutorials/Second/Heading"), lang.Says("Run, jump and roll"));
    ASSERT_TRUE(PlayUntil([] { return Shown("HUD/CompletePanel"); }, 12.0));
    EXPECT_EQ(TextAt("HUD/Hint"), lang.Says("The yard is through this door"));
    EXPECT_EQ(TextAt("HUD/CompletePanel/Title"), lang.Says("Mission Complete"));
    EXPECT_EQ(game::SaveLoadData::LoadData()->UnlockActivity, 1) << "the next activity is unlocked in the file";

    // Back to the main menu: no welcome, no tutorial, the language kept.
    Press("HUD/CompletePanel/HomeButton");
    ASSERT_TRUE(PlayUntil([] { return Loaded("MainMenu"); }, 2.0));
    world.Frame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_FALSE(Shown("Canvas/FirstTimePanel"));
    EXPECT_FALSE(Shown("Canvas/TutorialPanel"));
    EXPECT_TRUE(Shown("Canvas/MainPanel"));
    EXPECT_EQ(TextAt("Canvas/MainPanel/Subtitle"), lang.Says("The Way Out"));

    // Play: the activity selection behind the loading screen, now two playable.
    Press("Canvas/MainPanel/PlayButton");
    ASSERT_TRUE(PlayUntil([] { return Shown("LoadingScreen/Screen/Continue"); }, 8.0));
    Press("LoadingScreen/Screen/Continue");
    ASSERT_TRUE(PlayUntil([] { return Loaded("ActivitySelection"); }, 1.0));
    world.Frame();
    EXPECT_FALSE(Shown("Canvas/TutorialPanel")) << "each tutorial step shows once";
    EXPECT_TRUE(Shown("Canvas/MainPanel"));
    EXPECT_TRUE(Playable(list + "Activity0"));
    EXPECT_TRUE(Playable(list + "Activity1"));
    EXPECT_FALSE(ObjectAt(list + "Activity1/Unlock").ActiveSelf());
    EXPECT_TRUE(ObjectAt(list + "Activity2/Unlock").ActiveSelf());

    EXPECT_EQ(world.log().ErrorCount(), 0u);
    for (const auto& line : world.log().Lines())
        if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstSession,
                         ::testing::Values(Language{"Spanish", 1}, Language{"Arabic", 3}),
                         [](const auto& info) { return std::string(info.param.name); });
