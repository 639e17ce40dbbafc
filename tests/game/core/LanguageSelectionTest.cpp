// The menu's language panel: the stored language applied at every start, the
// chosen button as the only non-interactable one, the first-time panel once
// per install, the wait panel, the delayed close and what the first close
// does to the settings tutorial.
#include <gtest/gtest.h>

#include "FlowScenes.h"
#include "game/core/LaguageSelection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/localization/Localization.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;
using flowtest::FlowProbe;
using game::LaguageSelection;

namespace {

// The position in this list is the button's index: it is the argument each button passes to
// SaveLangues and the number stored under "language". English is 0 and Arabic is 3, and the tests
// below rely on both.
const std::vector<std::string> kLanguages = {"English", "Spanish", "Russian", "Arabic"};

// Builds the JSON of one button whose click calls SaveLangues(index) on the object "Menu", so a
// press in a test takes the scene's own binding. The index is spliced in as a bare number, for
// example "args": [1] for Spanish.
std::string LanguageButton(const std::string& language, int index) {
    return R"({"name": ")" + language + R"(", "components": [{"type": "UiRect"}, {"type": "Image"},
        {"type": "SetLanguage", "language": ")" + language + R"("},
        {"type": "Button", "onClick": [{"target": "Menu", "component": "LaguageSelection",
                                        "method": "SaveLangues", "args": [)" + std::to_string(index) + "]}]}]}";
}

// The menu with a language panel offering `languages` (button i sets
// languages[i]), a title bound to "Next", and the settings button's looping
// attention tween.
std::string MenuScene(const std::vector<std::string>& languages = kLanguages) {
    std::string buttons, refs;
    // Both strings grow in the same order, so entry i of the menu's Buttons field is the button
    // that passes i. A separator is written only before entries after the first, because a
    // trailing comma would make the JSON invalid.
    for (std::size_t i = 0; i < languages.size(); ++i) {
        buttons += (i ? ",\n" : "") + LanguageButton(languages[i], static_cast<int>(i));
        refs += std::string(i ? ", " : "") + "\"Canvas/Languages/" + languages[i] + "\"";
    }
    // FirstTime and Wait are authored inactive, so seeing either one means the menu opened it.
    // Languages is authored active, so a test can close it without opening it first.
    return R"({"objects": [
    {"name": "Probe", "components": [{"type": "FlowProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "UiRect"}, {"type": "Text"},
                                          {"type": "LocalizedText", "term": "Next"}]},
        {"name": "FirstTime", "active": false, "components": [{"type": "UiRect"}]},
        {"name": "Wait", "active": false, "components": [{"type": "UiRect"}]},
        {"name": "Settings", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"},
            {"type": "TweenAnimation", "animationType": "Scale", "endValueV3": [1.2, 1.2, 1.2],
             "duration": 0.5, "loops": -1, "loopType": "Yoyo", "tweenId": "Attention"}]},
        {"name": "Languages", "components": [{"type": "UiRect"}], "children": [)" +
           buttons + R"(]}]},
    {"name": "Menu", "components": [{"type": "LaguageSelection",
        "FirstTimePanel": "Canvas/FirstTime", "LanguagPanel": "Canvas/Languages", "WaitPanel": "Canvas/Wait",
        "SettingBtn": "Canvas/Settings", "Buttons": [)" + refs + R"(],
        "OnSetting_Tutorial": [)" + flowtest::ProbeCall("SettingsTutorial") + R"(]}]}]})";
}

// One start of the game: a fresh engine whose preference store is the
// SQLite file in `dataDir`, shared between starts like the app's data folder.
class MenuRun {
public:
    // The preference file is opened before the scene loads, so that the menu finds what an earlier
    // run stored. One frame is then played before a test looks at anything.
    MenuRun(const std::string& dataDir, const std::vector<std::string>& languages = kLanguages) {
        Prefs::Open(dataDir + "/" + Prefs::kDefaultFileName);
        world.Load(MenuScene(languages), "MainMenu");
        world.Frame();
    }
    // The path must name an active object, since the search result is dereferenced without a
    // check.
    SceneObject& Object(const std::string& path) { return *world.engine().FindSceneObject(path); }
    Button& ButtonOf(const std::string& language) {
        return *Object("Canvas/Languages/" + language).GetComponent<Button>();
    }
    LaguageSelection& Menu() { return *Object("Menu").GetComponent<LaguageSelection>(); }
    // Panels are reached through the menu's fields: a search finds active objects only.
    bool Shown(Ref<SceneObject> LaguageSelection::*panel) { return (Menu().*panel)->ActiveSelf(); }
    // Pass the same list the scene was built with, because each name is looked up as an object.
    // The result keeps the list's order and is empty when every button can be pressed.
    std::vector<std::string> NonInteractable(const std::vector<std::string>& languages = kLanguages) {
        std::vector<std::string> out;
        for (const auto& l : languages)
            if (!ButtonOf(l).GetInteractable()) out.push_back(l);
        return out;
    }
    std::string Title() { return Object("Canvas/Title").GetComponent<Text>()->text; }

    // Ends together with the run, which is why the tests put a first start in its own block: its
    // world is gone before the next start opens the same file.
    testsupport::TestWorld world;
};

// The probe's calls are static and would carry over from test to test, so SetUp clears them. The
// folder belongs to the fixture object, which gtest creates anew for each test: runs within one
// test share their preferences, separate tests do not.
class LanguageSelection : public ::testing::Test {
protected:
    void SetUp() override { FlowProbe::Calls().clear(); }
    testsupport::TempDir data;
};

}  // namespace

TEST_F(LanguageSelection, TheFirstStartSelectsTheFirstButtonAndShowsTheFirstTimePanelOnce) {
    {
        MenuRun run(data.path());
        EXPECT_EQ(run.NonInteractable(), std::vector<std::string>{"English"});
        EXPECT_EQ(Localization::GetLanguage(), "English");
        EXPECT_TRUE(run.Shown(&LaguageSelection::FirstTimePanel));
        EXPECT_EQ(Prefs::GetInt("FirstTime"), 1);
    }
    MenuRun second(data.path());
    EXPECT_FALSE(second.Shown(&LaguageSelection::FirstTimePanel)) << "the panel is shown on the first start only";
    EXPECT_EQ(second.NonInteractable(), std::vector<std::string>{"English"});
}

TEST_F(LanguageSelection, TheChosenLanguageIsTheOnlyPressedButtonAndIsAppliedAgainAtTheNextStart) {
    struct Case {
        int index;
        std::string language;
        std::string title;
    };
    // English needs the detour over Arabic most: its button is already the chosen one on a first
    // start, so a direct press would be refused. It also means that index 0 has to replace a
    // stored 3 and is not just the value of an unset key.
    const std::vector<Case> cases = {{1, "Spanish", "Siguiente"}, {2, "Russian", "Далее"}, {0, "English", "Next"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Each case has its own folder, so a choice stored by one case cannot pass for the result
        // of the next.
        testsupport::TempDir folder;
        {
            MenuRun run(folder.path());
            // The player presses buttons as the scene binds them: another
            // language first, then this one.
            ASSERT_TRUE(run.ButtonOf("Arabic").Click());
            ASSERT_EQ(Localization::GetLanguage(), "Arabic");
            ASSERT_TRUE(run.ButtonOf(c.language).Click());
            EXPECT_EQ(run.NonInteractable(), std::vector<std::string>{c.language});
            EXPECT_EQ(Localization::GetLanguage(), c.language);
            EXPECT_EQ(run.Title(), c.title);
            EXPECT_EQ(Prefs::GetInt("language"), c.index);
        }
        MenuRun next(folder.path());
        EXPECT_EQ(Localization::GetLanguage(), c.language) << "the stored choice is applied at start";
        EXPECT_EQ(next.NonInteractable(), std::vector<std::string>{c.language});
        EXPECT_EQ(next.Title(), c.title);
    }
}

// Click returns false when the press is refused. Choosing English afterwards frees the Spanish
// button again, so exactly one button is locked at the end.
TEST_F(LanguageSelection, TheChosenButtonCannotBePressedAgain) {
    MenuRun run(data.path());
    ASSERT_TRUE(run.ButtonOf("Spanish").Click());
    EXPECT_FALSE(run.ButtonOf("Spanish").Click());
    EXPECT_TRUE(run.ButtonOf("English").Click());
    EXPECT_EQ(run.NonInteractable(), std::vector<std::string>{"English"});
}

TEST_F(LanguageSelection, AStoredIndexWithNoButtonSelectsAndAppliesNothing) {
    {
        MenuRun run(data.path());
        run.Menu().SaveLangues(3);  // Arabic, the fourth button
        ASSERT_EQ(Localization::GetLanguage(), "Arabic");
    }
    // The stored index is still 3, but this panel has only buttons 0 and 1.
    const std::vector<std::string> shorter = {"English", "Spanish"};
    MenuRun run(data.path(), shorter);
    EXPECT_TRUE(run.NonInteractable(shorter).empty());
    EXPECT_EQ(Localization::GetLanguage(), "English") << "a new engine's default, left as it is";
    EXPECT_EQ(run.world.log().Count("LaguageSelection on 'Menu': no language button 3"), 1u);
}

TEST_F(LanguageSelection, AButtonWhoseLanguageHasNoTableFallsBackToTheDefault) {
    const std::vector<std::string> languages = {"English", "Spanish", "Elvish"};
    MenuRun run(data.path(), languages);
    // Spanish comes first so that the title has to change back. From a fresh start it would
    // already read "Next", and the fallback could not be seen.
    run.Menu().SaveLangues(1);
    ASSERT_EQ(run.Title(), "Siguiente");
    run.Menu().SaveLangues(2);
    // The button state follows the chosen index, not the language in effect: Elvish stays the
    // pressed button while English is applied.
    EXPECT_EQ(run.NonInteractable(languages), std::vector<std::string>{"Elvish"});
    EXPECT_EQ(Localization::GetLanguage(), "English");
    EXPECT_EQ(run.Title(), "Next");
    EXPECT_TRUE(run.world.log().HasContaining("no language 'Elvish', using English"));
}

TEST_F(LanguageSelection, TheFirstCloseStopsTheSettingsAttentionAndStartsTheSettingsTutorialOnce) {
    {
        MenuRun run(data.path());
        Transform& settings = run.Object("Canvas/Settings").GetTransform();
        // The tween takes 0.5 s each way, so a quarter second lands in the middle of a leg. After
        // a full second it would be back at its starting scale, and the check below would prove
        // nothing.
        run.world.Seconds(0.25);
        ASSERT_NE(settings.GetLocalScale().x, 1.0f) << "the attention tween runs before the close";

        run.Menu().ClosePanel(0.5f);
        EXPECT_EQ(FlowProbe::Count("SettingsTutorial"), 1);
        EXPECT_EQ(Prefs::GetInt("SettingBtnAnim"), 1);
        // Had the tween kept running, 0.4 s more would put it at about 0.65 s, on its way back and
        // at another scale. A wait of 0.5 s would be a poor choice, since the return leg passes
        // the same scale then.
        const float stopped = settings.GetLocalScale().x;
        run.world.Seconds(0.4);
        EXPECT_EQ(settings.GetLocalScale().x, stopped) << "the attention tween is stopped";
        EXPECT_TRUE(run.Shown(&LaguageSelection::LanguagPanel));
        // 0.4 s and 0.15 s make 0.55 s, just past the 0.5 s delay.
        run.world.Seconds(0.15);
        EXPECT_FALSE(run.Shown(&LaguageSelection::LanguagPanel)) << "hidden half a second after the close";

        // The panel is reopened because the first close has hidden it; otherwise the last check of
        // this block would hold without the second close doing anything.
        run.Menu().LanguagPanel->SetActive(true);
        run.Menu().ClosePanel(0.5f);
        EXPECT_EQ(FlowProbe::Count("SettingsTutorial"), 1) << "later closes only hide the panel";
        run.world.Seconds(0.55);
        EXPECT_FALSE(run.Shown(&LaguageSelection::LanguagPanel));
    }
    MenuRun next(data.path());
    next.Menu().ClosePanel(0.0f);
    // The probe keeps counting across both runs of this test, so a total of 1 means the second
    // start added no call.
    EXPECT_EQ(FlowProbe::Count("SettingsTutorial"), 1) << "the stored key outlives the run";
    EXPECT_TRUE(next.Object("Canvas/Settings").GetComponent<TweenAnimation>()->GetTween().IsPlaying())
        << "a later start leaves the tween to the scene";
}

TEST_F(LanguageSelection, TheCloseAndWaitDelaysRunOnScaledTime) {
    struct Case {
        const char* name;
        void (*open)(MenuRun&);
        Ref<SceneObject> LaguageSelection::*panel;
        double seconds;
    };
    // The close delay is passed in by the caller, while the 1.5 s of the wait panel is the menu's
    // own.
    const std::vector<Case> cases = {
        {"close", [](MenuRun& r) { r.Menu().ClosePanel(1.0f); }, &LaguageSelection::LanguagPanel, 1.0},
        {"wait", [](MenuRun& r) { r.Menu().ShowWaitPanel(); }, &LaguageSelection::WaitPanel, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        MenuRun run(folder.path());
        c.open(run);
        EXPECT_TRUE(run.Shown(c.panel));
        Time::SetTimeScale(0.0f);
        // The frozen stretch is longer than the whole delay. For the close case that is 2 s
        // frozen, then 0.9 s still shown, then hidden at 1.05 s of scaled time.
        run.world.Seconds(c.seconds + 1.0);
        EXPECT_TRUE(run.Shown(c.panel)) << "frozen time does not count";
        Time::SetTimeScale(1.0f);
        run.world.Seconds(c.seconds - 0.1);
        EXPECT_TRUE(run.Shown(c.panel));
        run.world.Seconds(0.15);
        EXPECT_FALSE(run.Shown(c.panel));
    }
}

TEST_F(LanguageSelection, ARepeatedRequestRestartsTheDelay) {
    MenuRun run(data.path());
    run.Menu().ShowWaitPanel();
    run.world.Seconds(1.0);
    // Counted from the first request, its timer would end at 1.5 s and the restarted one at 2.5 s.
    // The checks at 2.0 s and 2.55 s fall on either side of the second.
    run.Menu().ShowWaitPanel();
    run.world.Seconds(1.0);
    EXPECT_TRUE(run.Shown(&LaguageSelection::WaitPanel)) << "the first request's timer no longer hides it";
    run.world.Seconds(0.55);
    EXPECT_FALSE(run.Shown(&LaguageSelection::WaitPanel));
}
