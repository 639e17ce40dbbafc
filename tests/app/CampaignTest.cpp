// The whole campaign as a player plays it: from the splash through the menus
// into the first level, then every level of Main's level list won with its
// own input timeline (assets/input/<Level>Win.json), each played from its
// level's load. After every level the save holds the next activity and the
// coins grew by that level's reward; nothing logs an error.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "game/core/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "ConsoleFiles.h"
#include "support/CampaignLevels.h"
#include "support/TestWorld.h"

namespace {

using testsupport::TempDir;

using Level = testsupport::CampaignLevel;

using Console = apptest::ConsoleFiles;

struct Saved {
    int activity = -1;
    int coins = -1;
};

// The save as the game reads it (the run's engine is the current one).
Saved ReadSave() {
    auto data = game::SaveLoadData::LoadData();
    if (!data) return {};
    return {data->Activity, data->m_PlayerData ? data->m_PlayerData->PlayerCoins : 0};
}

}  // namespace

TEST(Campaign, PlaysFromTheSplashThroughEveryLevelToTheEnd) {
    const std::vector<Level> levels = testsupport::CampaignLevels();
    ASSERT_GE(levels.size(), 5u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_FALSE(levels[i].winTimeline.empty()) << levels[i].scene << " has a winning timeline";
        EXPECT_GT(levels[i].cash, 0) << levels[i].scene << " rewards coins";
        EXPECT_EQ(levels[i].last, i + 1 == levels.size()) << levels[i].scene << ": only the last level ends the campaign";
    }

    TempDir dir;
    app::RunOptions options;
    options.dataDir = dir.path() + "/data";
    options.seconds = 900;
    options.lengthGiven = true;
    // The first start's menus, as a player taps through them: the welcome, a look at the languages
    // (closing them starts the menu tutorial), the tutorial into the activity selection and the first level.
    options.presses = {"LoadingScreen/Screen/Continue@10.5",      "Canvas/FirstTimePanel/OKButton@11.5",
                       "Canvas/SettingsButton@12",                 "Canvas/SettingsPanel/LanguageButton@12.5",
                       "Canvas/LanguagePanel/DoneButton@13.5",     "Canvas/TutorialPanel/PlayButton@14.5",
                       "Canvas/TutorialPanel/StartButton@16.5"};
    for (const Level& level : levels)
        options.inputOn.push_back(level.scene + ":" + level.winTimeline);
    Console console;
    app::RunSession session(options, console.Streams());
    ASSERT_TRUE(session.SetUp()) << Console::Read(console.err);

    // The save as each level begins: Main loads (replacing the menus or the level before) with the save written.
    std::vector<Saved> atLevelStart;
    std::vector<std::string> levelsLoaded;
    session.engine()->SceneLoaded().Add([&](platform::Scene* scene, platform::LoadMode mode) {
        if (mode == platform::LoadMode::Replace && scene->GetName() == "Main") atLevelStart.push_back(ReadSave());
        if (mode == platform::LoadMode::Additive) levelsLoaded.push_back(scene->GetName());
    });
    session.Loop();
    session.Finish();
    const Saved end = ReadSave();
    const int status = session.Teardown();
    const std::string out = Console::Read(console.out), err = Console::Read(console.err);

    EXPECT_EQ(status, app::kRunClean) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    std::vector<std::string> expected;
    for (const Level& level : levels) expected.push_back(level.scene);
    EXPECT_EQ(levelsLoaded, expected) << out;
    ASSERT_EQ(atLevelStart.size(), levels.size()) << out;
    int coins = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].scene);
        EXPECT_EQ(atLevelStart[i].activity, levels[i].index);
        EXPECT_EQ(atLevelStart[i].coins, coins);
        coins += levels[i].cash;
    }
    EXPECT_EQ(end.coins, coins) << "the last level's reward is saved too";
    // The last mission has no next one: its complete panel says so, and the player leaves for the main menu.
    const auto last = out.find("tavrel: outcome 'mission complete, " + std::to_string(levels.back().cash) + " coins, the last one'");
    ASSERT_NE(last, std::string::npos) << out;
    EXPECT_NE(out.find("tavrel: scene 'MainMenu' loaded", last), std::string::npos) << out;
    EXPECT_EQ(end.activity, levels.back().index);
}
