// What the player reads in the game's scenes is in every language table, and
// the language panel offers every language there is a table for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/SceneLoading.h"
#include "platform/localization/Localization.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Reads the scene file as plain JSON without loading the scene, so inactive objects are seen as
// well. Text that is not valid JSON makes the parser throw, which fails the test.
nlohmann::json ReadScene(const std::string& name) {
    std::ifstream in(SceneLoading::FilePath(name));
    return nlohmann::json::parse(in);
}

// Terms shown through a LocalizedText, dialogue lines and hint texts.
void CollectTerms(const nlohmann::json& j, std::set<std::string>& terms) {
    if (j.is_object()) {
        if (j.value("type", "") == "LocalizedText" && j.contains("term")) terms.insert(j["term"].get<std::string>());
        // A "sentences" value that is not a string is not taken as a term here, but the recursion
        // below still walks into it.
        if (j.contains("sentences") && j["sentences"].is_string()) terms.insert(j["sentences"].get<std::string>());
        // The hint's term is the first argument of the call, so args must hold at least one entry
        // and that entry must be a string.
        if (j.value("method", "") == "SetInfoTxt" && j.contains("args")) terms.insert(j["args"][0].get<std::string>());
        for (const auto& [key, value] : j.items()) CollectTerms(value, terms);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectTerms(value, terms);
    }
}

}  // namespace

TEST(GameTexts, EveryTermOfTheScenesIsInEveryLanguage) {
    testsupport::TestWorld world;
    const std::vector<std::string> languages = Localization::AvailableLanguages();
    // Stops the test here if tables are lacking, as the loops below would pass without checking
    // anything on an empty list.
    ASSERT_GE(languages.size(), 4u);
    EXPECT_TRUE(std::any_of(languages.begin(), languages.end(),
                            [](const std::string& l) { return Localization::IsRightToLeft(l); }));
    for (const char* scene : {"Splash", "MainMenu", "ActivitySelection", "Main", "CellBlock", "Yard", "SecurityWing"}) {
        SCOPED_TRACE(scene);
        std::set<std::string> terms;
        CollectTerms(ReadScene(scene), terms);
        // A missing term and an empty translation both count as failures. The loop goes on after
        // each one, so a single run lists every gap.
        for (const auto& term : terms)
            for (const auto& language : languages) {
                std::string text;
                EXPECT_TRUE(Localization::TryGetTranslationIn(language, term, text) && !text.empty())
                    << "'" << term << "' in " << language;
            }
    }
}

TEST(GameTexts, TheLanguagePanelOffersEveryLanguage) {
    testsupport::TestWorld world;
    const nlohmann::json menu = ReadScene("MainMenu");
    std::set<std::string> offered;
    // The walk calls itself through the captured reference, which a lambda held in auto could not
    // do; hence the std::function.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "SetLanguage") offered.insert(j["language"].get<std::string>());
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    walk(menu);
    const std::vector<std::string> languages = Localization::AvailableLanguages();
    // Comparing whole sets catches both directions: a table without a button and a button without
    // a table.
    EXPECT_EQ(offered, std::set<std::string>(languages.begin(), languages.end()));
}
