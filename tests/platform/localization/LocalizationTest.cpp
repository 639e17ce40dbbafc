// Term lookup with fallbacks, language switching with bound texts, and
// right-to-left shaping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizedText.h"
#include "platform/localization/RtlShaper.h"
#include "platform/localization/SetLanguage.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;

// The game's tables are complete, so the fallback is shown on tables of the
// test's own: a Russian table that lacks a term the English one has.
TEST(Localization, LookupFallsBackToTheDefaultLanguageThenTheTerm) {
    testsupport::TempDir dir;
    struct RootBack {
        std::string root = Assets::Root();
        ~RootBack() {
            Assets::SetRoot(root);
            Assets::ClearCache();
        }
    } rootBack;
    std::filesystem::create_directories(dir.path() + "/localization");
    std::ofstream(dir.path() + "/localization/English.json")
        << R"({"language": "English", "code": "en", "terms": {"Next": "Next", "Enter the door code": "Type the code"}})";
    std::ofstream(dir.path() + "/localization/Russian.json")
        << R"({"language": "Russian", "code": "ru", "terms": {"Next": "Далее"}})";
    std::ofstream(dir.path() + "/localization/Spanish.json")
        << R"({"language": "Spanish", "code": "es", "terms": {}})";
    testsupport::TestWorld world;
    Assets::SetRoot(dir.path());
    Assets::ClearCache();
    Localization::ReloadTables();
    EXPECT_EQ(Localization::GetLanguage(), "English");
    ASSERT_TRUE(Localization::SetLanguage("Russian"));
    EXPECT_EQ(Localization::GetTranslation("Next"), "Далее");
    // Russian lacks this term: the English text is used.
    EXPECT_EQ(Localization::GetTranslation("Enter the door code"), "Type the code");
    std::string out;
    EXPECT_FALSE(Localization::TryGetTranslation("No such term", out));
    EXPECT_EQ(Localization::GetTranslation("No such term"), "No such term");
    ASSERT_TRUE(Localization::SetLanguage("es"));  // by code
    EXPECT_EQ(Localization::GetLanguage(), "Spanish");
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::GetLanguage(), "Spanish");
}

TEST(Localization, SwitchingLanguageUpdatesEnabledBoundTexts) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "Mission Complete"}]},
        {"name": "Hidden", "active": false,
         "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "Next"}]},
        {"name": "SpanishBtn", "components": [{"type": "SetLanguage", "language": "Spanish"}]}]})");
    auto* title = world.engine().FindSceneObject("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "Mission Complete");
    std::vector<std::string> changes;
    Localization::LanguageChanged().Add([&](const std::string& l) { changes.push_back(l); });

    ASSERT_TRUE(world.engine().FindSceneObject("SpanishBtn")->GetComponent<SetLanguage>()->ApplyLanguage());
    EXPECT_EQ(title->text, "Misión cumplida");
    EXPECT_EQ(changes, std::vector<std::string>{"Spanish"});
    Localization::SetLanguage("Spanish");  // no change, no event
    EXPECT_EQ(changes.size(), 1u);

    // An inactive text picks up the language when it is shown.
    SceneObject* hidden = nullptr;
    for (auto* t : FindAll<LocalizedText>(true))
        if (t->term == "Next") hidden = &t->GetSceneObject();
    ASSERT_NE(hidden, nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<Text>()->text, "Siguiente");
}

TEST(Localization, AButtonWithAnUnknownLanguageFallsBackToTheDefaultWithAWarning) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "Next"}]},
        {"name": "KlingonBtn", "components": [{"type": "SetLanguage", "language": "tlh"}]}]})");
    ASSERT_TRUE(Localization::SetLanguage("Spanish"));
    ASSERT_EQ(world.engine().FindSceneObject("Title")->GetComponent<Text>()->text, "Siguiente");

    EXPECT_FALSE(world.engine().FindSceneObject("KlingonBtn")->GetComponent<SetLanguage>()->ApplyLanguage());
    EXPECT_EQ(Localization::GetLanguage(), "English");
    EXPECT_EQ(world.engine().FindSceneObject("Title")->GetComponent<Text>()->text, "Next");
    EXPECT_EQ(world.log().Count("SetLanguage on 'KlingonBtn': no language 'tlh', using English"), 1u);
}

TEST(Localization, ANewEngineStartsInTheDefaultLanguage) {
    {
        testsupport::TestWorld world;
        Localization::SetLanguage("Arabic");
    }
    testsupport::TestWorld world;
    EXPECT_EQ(Localization::GetLanguage(), "English");
}

TEST(RtlShaper, ArabicIsJoinedAndReordered) {
    // "سلام" (salam) in logical order: seen, lam, alef, meem.
    const std::string logical = "\u0633\u0644\u0627\u0645";
    const std::string shaped = RtlShaper::Shape(logical);
    // Visual order starts with the last letter and ends with the initial
    // seen; lam + alef join into one ligature, and as alef never joins the
    // letter after it, the meem stands in its isolated form.
    EXPECT_EQ(shaped, "\uFEE1\uFEFC\uFEB3");
    EXPECT_TRUE(RtlShaper::HasRightToLeft(logical));
    EXPECT_FALSE(RtlShaper::HasRightToLeft("Next 42"));
    EXPECT_EQ(RtlShaper::Shape("Next 42"), "Next 42");
}

TEST(RtlShaper, RightToLeftTranslationsAreShapedForDisplay) {
    testsupport::TestWorld world;
    ASSERT_TRUE(Localization::SetLanguage("Arabic"));
    std::string raw;
    ASSERT_TRUE(Localization::TryGetTranslationIn("Arabic", "Next", raw));
    EXPECT_EQ(Localization::GetTranslation("Next"), RtlShaper::Shape(raw));
    EXPECT_NE(Localization::GetTranslation("Next"), raw);
    EXPECT_EQ(Localization::GetTranslation("Next", false), raw);
}

TEST(Localization, AMissingTermShowsItsKeyAndIsReportedOncePerTerm) {
    testsupport::TestWorld world;
    ASSERT_TRUE(Localization::SetLanguage("Spanish"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Localization::GetTranslation("Cell.Unknown"), "Cell.Unknown");
        EXPECT_EQ(Localization::GetTranslation("Yard.Unknown", false), "Yard.Unknown");
    }
    EXPECT_EQ(world.log().CountContaining("\"Cell.Unknown\""), 1u);
    EXPECT_EQ(world.log().CountContaining("\"Yard.Unknown\""), 1u);
    // Found terms and TryGetTranslation (whose caller handles the miss) report nothing.
    std::string out;
    EXPECT_FALSE(Localization::TryGetTranslation("Tower.Unknown", out));
    EXPECT_EQ(Localization::GetTranslation("Next"), Localization::GetTranslation("Next"));
    EXPECT_EQ(world.log().CountContaining("Tower.Unknown"), 0u);
    EXPECT_EQ(world.log().CountContaining("\"Next\""), 0u);
}
