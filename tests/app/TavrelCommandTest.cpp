// `tavrel run` as a scripted play-through uses it: the command as a child
// process, its exit status and what it prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestHttpServer.h"
#include "support/TestWorld.h"

extern char** environ;

namespace {

using testsupport::TempDir;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `tavrel run ARGS...` with a fresh data folder in `dir`.
Outcome RunTavrel(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {TAVREL_EXE, "run", "--data-dir", dir.path() + "/data"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = dir.path() + "/stdout.txt";
    const std::string errPath = dir.path() + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Outcome outcome;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TAVREL_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << TAVREL_EXE;
        return outcome;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    outcome.out = ReadAll(outPath);
    outcome.err = ReadAll(errPath);
    return outcome;
}

// A copy of the asset folder that a test may break.
std::string CopyAssets(const TempDir& dir) {
    const std::string copy = dir.path() + "/assets";
    std::filesystem::copy(std::string(TAVREL_SOURCE_DIR) + "/assets", copy, std::filesystem::copy_options::recursive);
    return copy;
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* printed;  // on stderr
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class TavrelRun : public ::testing::TestWithParam<StatusCase> {};

TEST_P(TavrelRun, ExitsWithTheStatusOfWhatHappened) {
    const StatusCase& c = GetParam();
    TempDir dir;
    const Outcome o = RunTavrel(dir, c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_TRUE(Has(o.err, c.printed)) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, TavrelRun,
    ::testing::Values(
        StatusCase{"clean", {"--scene", "Demo", "--seconds", "1"}, 0, ""},
        StatusCase{"unknown_scene", {"--scene", "NoSuchScene"}, 1, "tavrel: unknown scene 'NoSuchScene'"},
        StatusCase{"bad_press", {"--press", "Button"}, 1, "--press expects PATH@SECONDS"},
        StatusCase{"press_finds_nothing", {"--scene", "Demo", "--seconds", "1", "--press", "Nope@0.5"}, 1,
                   "tavrel: cannot press 'Nope': no active object at 'Nope'"},
        StatusCase{"refused_input", {"--scene", "Demo", "--input", "/nonexistent/input.json"}, 1,
                   "the input timeline was refused"},
        StatusCase{"watch_no_type", {"--watch", "HUD:Txt.text"}, 1, "there is no component type 'Txt'"},
        StatusCase{"watch_no_field", {"--watch", "HUD:Text.txt"}, 1,
                   "the component 'Text' has no field 'txt' (fields: text, "},
        StatusCase{"watch_no_text_form", {"--watch", "Pad:SecurityCode.OnComplete"}, 1,
                   "the field 'OnComplete' of 'SecurityCode' has no text form"},
        StatusCase{"watch_malformed", {"--watch", "HUD:Text"}, 1, "expected PATH:Component.field"}),
    [](const auto& info) { return std::string(info.param.name); });

// The level that Main loads additively for the saved activity 0.
TEST(TavrelRunFailures, ALevelThatFailsToLoadMakesTheRunFail) {
    const std::pair<const char*, const char*> cases[] = {{"broken", "not valid JSON"},
                                                         {"missing", "the scene file cannot be read"}};
    for (const auto& [how, message] : cases) {
        SCOPED_TRACE(how);
        TempDir dir;
        const std::string assets = CopyAssets(dir);
        const std::string level = assets + "/scenes/CellBlock.scene.json";
        if (std::string(how) == "broken") WriteFile(level, R"({"objects": [{"name": )");
        else std::filesystem::remove(level);
        const Outcome o = RunTavrel(dir, {"--assets", assets, "--scene", "Main", "--seconds", "3"});
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_TRUE(Has(o.err, message)) << o.err;
        EXPECT_TRUE(Has(o.err, "tavrel: run-time failures (exit status 2): scene load 1, save 0, contained error 0"))
            << o.err;
    }
}

TEST(TavrelRunFailures, AContainedErrorMakesTheRunFail) {
    TempDir dir;
    const std::string assets = CopyAssets(dir);
    // A keypad without its text elements throws in its first Start.
    WriteFile(assets + "/scenes/Unwired.scene.json",
              R"({"objects": [{"name": "Pad", "components": [{"type": "SecurityCode"}]}]})");
    const Outcome o = RunTavrel(dir, {"--assets", assets, "--scene", "Unwired", "--seconds", "1"});
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_TRUE(Has(o.err, "(in Start of SecurityCode on 'Pad')")) << o.err;
    EXPECT_TRUE(Has(o.err, "contained error 1")) << o.err;
}

// The ad framework switches the log off when it starts, as on the phone. The
// ad-ids file sets the preferred network to Max; the watch of that field ends
// the run, in the frame in which the framework also logged (silently) how the
// downloaded ids compare.
TEST(TavrelRunConsole, TheCommandsOwnLinesAndErrorsOutliveTheLogSwitch) {
    TempDir dir;
    const Outcome o = RunTavrel(dir, {"--scene", "AdsDemo", "--seconds", "3600", "--press", "Nowhere@0.5", "--watch",
                                      "ZebAds:Adds.PrefKey", "--until-log", "s: Max", "--events",
                                      dir.path() + "/ev.jsonl"});
    EXPECT_EQ(o.status, 1) << "the failed press still decides the status";
    EXPECT_TRUE(Has(o.err, "[error] tavrel: cannot press 'Nowhere'")) << o.err;
    EXPECT_TRUE(Has(o.out, "[info] tavrel: watch 'ZebAds:Adds.PrefKey' at ")) << o.out;
    EXPECT_TRUE(Has(o.out, " s: Max\n")) << o.out;
    EXPECT_FALSE(Has(o.out, "Matched")) << "the framework's info line stays silent:\n" << o.out;
    EXPECT_TRUE(Has(ReadAll(dir.path() + "/ev.jsonl"), R"({"kind":"ad_ids","outcome":"applied")"));
}

TEST(TavrelRunConsole, QuietKeepsErrorsAndDropsInfoLines) {
    TempDir dir;
    const Outcome o = RunTavrel(dir, {"--scene", "Demo", "--seconds", "2", "--quiet", "--watch", "Player",
                                      "--press", "Nope@1"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(Has(o.err, "cannot press 'Nope'")) << o.err;
}

// The game as a player starts it: the first scene of the build list, the
// splash, hands over to the main menu through the loading screen.
TEST(TavrelRunGame, WithoutOptionsTheSplashHandsOverToTheMainMenu) {
    TempDir dir;
    const Outcome o = RunTavrel(dir, {});
    EXPECT_EQ(o.status, 0) << o.err;
    const auto splash = o.out.find("[info] tavrel: scene 'Splash' loaded\n");
    const auto menu = o.out.find("[info] tavrel: scene 'MainMenu' loaded\n");
    ASSERT_NE(splash, std::string::npos) << o.out;
    ASSERT_NE(menu, std::string::npos) << o.out;
    EXPECT_LT(splash, menu);
    EXPECT_EQ(o.err, "") << "no warning or error on the way";
}

// Presses walk a first-time player from the splash through the menus (the
// language choice, both tutorial steps) into the first level, to the
// cellmate's first line after its cutscene.
TEST(TavrelRunGame, PressesWalkFromTheSplashIntoTheFirstLevel) {
    TempDir dir;
    const Outcome o = RunTavrel(
        dir, {"--seconds", "31", "--press", "LoadingScreen/Screen/Continue@10.5", "--press",
              "Canvas/FirstTimePanel/OKButton@11.5", "--press", "Canvas/SettingsButton@12", "--press",
              "Canvas/SettingsPanel/LanguageButton@12.5", "--press", "Canvas/LanguagePanel/Russian@13", "--press",
              "Canvas/LanguagePanel/DoneButton@15", "--press", "Canvas/TutorialPanel/PlayButton@16", "--press",
              "Canvas/TutorialPanel/StartButton@18", "--watch", "DialogueCanvas/Box/Name:Text.text"});
    EXPECT_EQ(o.status, 0) << o.err;
    std::size_t at = 0;
    for (const char* line : {"scene 'Splash' loaded", "scene 'MainMenu' loaded", "panel 'Settings'", "panel 'Language'",
                             "pressed 'Canvas/LanguagePanel/Russian'", "panel 'Menu tutorial'",
                             "scene 'ActivitySelection' loaded", "scene 'Main' loaded", "scene 'CellBlock' loaded beside",
                             " s: Moss\n"}) {
        const auto found = o.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << o.out;
        at = found;
    }
    // The cellmate's first line as the player reads it, in the chosen language.
    const auto level = o.out.find("scene 'CellBlock' loaded beside");
    const auto spoken = o.out.find("tavrel: line '", level);
    ASSERT_NE(spoken, std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("tavrel: line 'Moss: The door", level), std::string::npos) << "not in English";
    EXPECT_EQ(o.err, "");
}

// The shipped recording of a first start replays on a fresh data folder to
// the first mission's completion, printing what the player saw on the way.
TEST(TavrelRunGame, TheRecordedFirstSessionPlaysToTheFirstMissionsEnd) {
    TempDir dir;
    const Outcome o = RunTavrel(dir, {"--input", std::string(TAVREL_SOURCE_DIR) + "/assets/input/FirstSession.json"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::size_t at = 0;
    for (const char* line : {"scene 'Splash' loaded", "panel 'Main menu'", "panel 'Menu tutorial'",
                             "scene 'ActivitySelection' loaded", "scene 'CellBlock' loaded beside",
                             "info 'Get out of your cell'", "line 'Moss: ", "line 'Kade: ",
                             "panel 'Movement tutorial'", "panel 'Run, jump and roll tutorial'",
                             "info 'Jump over the crates'", "info 'Roll across the yellow mark'",
                             "outcome 'mission complete, 250 coins'", "state digest "}) {
        const auto found = o.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << o.out;
        at = found;
    }
}

// The ad framework of AdsDemo fetching its ad-ids file from a loopback server.
TEST(TavrelRunDownloads, TheAdIdsOutcomeIsInTheEventsFileAndARequestInFlightEndsCleanly) {
    tavrel_test::TestHttpServer server;
    server.FailWith("/gone.json", 404, "no such file");
    server.ServeSlowly("/slow.json", R"({"Android": []})", 4000);
    struct Case {
        const char* path;
        const char* expected;
        std::vector<std::string> args;
    };
    // The manual clock runs far ahead of the network: the failed download
    // shows as in-house ads switched off, which ends the run.
    const Case cases[] = {
        {"/gone.json", R"("outcome":"failed","url":"URL","failure":"http_status","status":404,"error":"HTTP 404"})",
         {"--seconds", "3600", "--watch", "ZebAds:Adds.DisableInhouse", "--until-log", " s: Yes"}},
        // Still in flight when the run ends (a second of play passes in a few
        // milliseconds): torn down with the transfer open.
        {"/slow.json", nullptr, {"--seconds", "1"}},
    };
    for (const auto& [path, expected, args] : cases) {
        SCOPED_TRACE(path);
        TempDir dir;
        const std::string assets = CopyAssets(dir);
        std::string config = ReadAll(assets + "/config/ads.json");
        const std::string link = "file://{assets}/config/AdIds.json";
        ASSERT_NE(config.find(link), std::string::npos);
        config.replace(config.find(link), link.size(), server.Url(path));
        WriteFile(assets + "/config/ads.json", config);
        const std::string events = dir.path() + "/events.jsonl";
        std::vector<std::string> all = {"--assets", assets, "--scene", "AdsDemo", "--events", events};
        all.insert(all.end(), args.begin(), args.end());
        const Outcome o = RunTavrel(dir, all);
        EXPECT_EQ(o.status, 0) << o.err;
        const std::string written = ReadAll(events);
        if (expected) {
            EXPECT_EQ(server.Hits(path), 1);
            std::string line = expected;
            line.replace(line.find("URL"), 3, server.Url(path));
            EXPECT_TRUE(Has(written, R"({"kind":"ad_ids",)" + line)) << written;
        } else {
            EXPECT_FALSE(Has(written, R"("kind":"ad_ids")")) << written;
        }
    }
}

}  // namespace
