// The session of `tavrel run` in the test process: what it leaves behind when
// its set-up is refused half-way, and the failures it counts while it plays.
#include "app/RunSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Component.h"
#include "ConsoleFiles.h"
#include "support/TestWorld.h"

namespace {

using testsupport::TempDir;

// Counts the app-quit notices it hears.
class QuitProbe : public platform::Component {
public:
    static inline int heard = 0;
    void OnAppQuit() override { ++heard; }
};

using Console = apptest::ConsoleFiles;

struct RefusalCase {
    const char* name;
    void (*arrange)(app::RunOptions&, const std::string& dir);
    const char* printed;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RunSessionRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each case is refused at another step of the set-up; whatever was created by
// then is torn down in order, and nothing of the run stays current.
TEST_P(RunSessionRefusal, LeavesNothingOfTheRunBehind) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    app::RunOptions options;
    options.scene = "Demo";
    options.dataDir = dir.path() + "/data";
    c.arrange(options, dir.path());
    Console console;
    const bool logWasOn = platform::Log::IsEnabled();
    {
        app::RunSession session(options, console.Streams());
        EXPECT_FALSE(session.SetUp());
        EXPECT_EQ(session.Teardown(), app::kRunRefused);
        EXPECT_EQ(session.Teardown(), app::kRunRefused) << "a second teardown changes nothing";
    }
    EXPECT_EQ(platform::Engine::CurrentOrNull(), nullptr) << "the engine and its services are gone";
    EXPECT_EQ(platform::Log::IsEnabled(), logWasOn);
    EXPECT_NE(Console::Read(console.err).find(c.printed), std::string::npos) << Console::Read(console.err);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RunSessionRefusal,
    ::testing::Values(
        RefusalCase{"watch", [](app::RunOptions& o, const std::string&) { o.watches = {"A:NoType.x"}; },
                    "no component type 'NoType'"},
        RefusalCase{"events_file",
                    [](app::RunOptions& o, const std::string& d) { o.eventsFile = d + "/missing/dir/ev.jsonl"; },
                    "cannot write the events file"},
        RefusalCase{"network_profile",
                    [](app::RunOptions& o, const std::string& d) { o.networksFile = d + "/no-profile.json"; },
                    "no-profile.json"},
        RefusalCase{"input_timeline",
                    [](app::RunOptions& o, const std::string& d) { o.inputFile = d + "/no-input.json"; },
                    "the input timeline was refused"},
        RefusalCase{"scene_timeline_form", [](app::RunOptions& o, const std::string&) { o.inputOn = {"Demo"}; },
                    "--input-on expects SCENE:FILE"},
        RefusalCase{"scene_timeline_file",
                    [](app::RunOptions& o, const std::string& d) { o.inputOn = {"Demo:" + d + "/none.json"}; },
                    "the input timeline was refused"},
        RefusalCase{"scene_timeline_recording",
                    [](app::RunOptions& o, const std::string& d) {
                        std::ofstream(d + "/rec.json") << R"({"events": [{"frame": 2, "press": ["Jump"]}]})";
                        o.inputOn = {"Demo:" + d + "/rec.json"};
                    },
                    "is a recording (use --input)"},
        RefusalCase{"start_scene", [](app::RunOptions& o, const std::string&) { o.scene = "NoSuchScene"; },
                    "unknown scene 'NoSuchScene'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The cell level of a fresh save played with its winning timeline: the
// cellmate's dialogue tapped through, the lessons down the corridor, the
// complete panel, then its next button (29.5 s after the level has loaded).
const std::vector<std::string> kCellLevelWin = {"CellBlock:" + std::string(TAVREL_SOURCE_DIR) +
                                                "/assets/input/CellBlockWin.json"};

// Main saves when the complete panel's next button is pressed; the data
// folder is replaced by a file after the start, so that save cannot be written.
TEST(RunSessionFailures, AFailedSaveMakesTheRunFail) {
    TempDir dir;
    app::RunOptions options;
    options.scene = "Main";
    options.dataDir = dir.path() + "/data";
    options.seconds = 32;
    options.inputOn = kCellLevelWin;
    Console console;
    app::RunSession session(options, console.Streams());
    ASSERT_TRUE(session.SetUp()) << Console::Read(console.err);
    std::filesystem::remove_all(options.dataDir);
    std::ofstream(options.dataDir) << "not a folder";
    session.Loop();
    EXPECT_EQ(session.Teardown(), app::kRunFailed);
    EXPECT_GE(session.Failures().Count(platform::RunFailureKind::Save), 1);
    const std::string err = Console::Read(console.err);
    EXPECT_NE(err.find("[error] Save failed"), std::string::npos) << err;
    EXPECT_NE(err.find("run-time failures (exit status 2)"), std::string::npos) << err;
}

TEST(RunSessionFailures, ACleanRunCountsNothing) {
    TempDir dir;
    app::RunOptions options;
    options.scene = "Main";
    options.dataDir = dir.path() + "/data";
    options.seconds = 32;
    options.inputOn = kCellLevelWin;
    Console console;
    app::RunSession session(options, console.Streams());
    EXPECT_EQ(session.Run(), app::kRunClean) << Console::Read(console.err);
    EXPECT_EQ(session.Failures().Total(), 0);
    EXPECT_NE(Console::Read(console.out).find("tavrel: pressed 'HUD/CompletePanel/NextButton'"), std::string::npos);
}

// Main opens its first level with a cutscene whose end marker starts the
// shot on the cellmate when it is disabled; a run that stops while the
// cutscene plays tears that marker down with its scene, which is no failure.
TEST(RunSessionFailures, ARunThatStopsDuringTheOpeningCutsceneEndsClean) {
    TempDir dir;
    app::RunOptions options;
    options.scene = "Main";
    options.dataDir = dir.path() + "/data";
    options.seconds = 3;
    Console console;
    app::RunSession session(options, console.Streams());
    EXPECT_EQ(session.Run(), app::kRunClean) << Console::Read(console.err);
    EXPECT_EQ(session.Failures().Total(), 0);
    EXPECT_NE(Console::Read(console.out).find("Cutscene started!"), std::string::npos);
}

}  // namespace

namespace {

// A recorded run replays to the same end state; a changed recording does not.
struct ReplayCase {
    const char* name;
    void (*arrange)(app::RunOptions&);
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class RunSessionReplay : public ::testing::TestWithParam<ReplayCase> {};

// `clean`: the run must play without failure (a changed recording may not).
std::string PlayDigest(app::RunOptions options, const std::string& stateFile = "", bool clean = true) {
    Console console;
    options.stateFile = stateFile;
    app::RunSession session(options, console.Streams());
    const int status = session.Run();
    if (clean) EXPECT_EQ(status, app::kRunClean) << Console::Read(console.err);
    const std::string out = Console::Read(console.out);
    EXPECT_NE(out.find("tavrel: state digest " + session.FinalDigest().hash), std::string::npos) << out;
    return session.FinalDigest().hash;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_P(RunSessionReplay, TheReplayEndsInTheRecordedStateAndAChangedInputDoesNot) {
    TempDir dir;
    app::RunOptions recording;
    recording.dataDir = dir.path() + "/recorded";
    recording.recordFile = dir.path() + "/session.json";
    recording.seed = 11;
    GetParam().arrange(recording);
    const std::string recorded = PlayDigest(recording, dir.path() + "/recorded.state");

    app::RunOptions replay;
    replay.dataDir = dir.path() + "/replayed";
    replay.inputFile = recording.recordFile;
    EXPECT_EQ(PlayDigest(replay, dir.path() + "/replayed.state"), recorded) << "seed, scene and frames come from the file";
    EXPECT_EQ(ReadText(dir.path() + "/replayed.state"), ReadText(dir.path() + "/recorded.state"));

    // The same session without its first event (one per line) ends elsewhere.
    std::string text = ReadText(recording.recordFile);
    const std::string listStart = "\"events\": [\n";
    const auto list = text.find(listStart);
    ASSERT_NE(list, std::string::npos) << text;
    const auto first = list + listStart.size();
    const auto end = text.find('\n', first);
    ASSERT_NE(text.find("{", end), std::string::npos) << "a second event follows:\n" << text;
    text.erase(first, end + 1 - first);
    const std::string changed = dir.path() + "/changed.json";
    std::ofstream(changed) << text;
    app::RunOptions other = replay;
    other.dataDir = dir.path() + "/changed";
    other.inputFile = changed;
    EXPECT_NE(PlayDigest(other, "", false), recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunSessionReplay,
    ::testing::Values(
        // Walked by a timeline: axes and buttons.
        ReplayCase{"timeline",
                   [](app::RunOptions& o) {
                       o.scene = "PlayerTest";
                       o.inputFile = std::string(TAVREL_SOURCE_DIR) + "/assets/input/PlayerWalk.json";
                       o.seconds = 12;
                   }},
        // From the splash into the menus with presses: clicks between frames.
        ReplayCase{"press", [](app::RunOptions& o) {
                       o.presses = {"LoadingScreen/Screen/Continue@10.5", "Canvas/FirstTimePanel/OKButton@11.5"};
                       o.seconds = 13;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TAVREL_REGISTER_COMPONENT(QuitProbe)

// A run that ends at its time is the app ending: its components hear it once.
TEST(RunSessionEnd, ComponentsHearTheAppQuitOnceWhenTheRunEnds) {
    TempDir dir;
    const std::string assets = dir.path() + "/assets";
    std::filesystem::copy(std::string(TAVREL_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets + "/scenes/Quits.scene.json") << R"({"objects": [{"name": "Probe", "components": [{"type": "QuitProbe"}]}]})";
    app::RunOptions options;
    options.scene = "Quits";
    options.assets = assets;
    options.dataDir = dir.path() + "/data";
    options.seconds = 0.5;
    Console console;
    QuitProbe::heard = 0;
    app::RunSession session(options, console.Streams());
    ASSERT_TRUE(session.SetUp()) << Console::Read(console.err);
    session.Loop();
    EXPECT_EQ(QuitProbe::heard, 1);
    session.Finish();
    EXPECT_EQ(session.Teardown(), app::kRunClean) << Console::Read(console.err);
    EXPECT_EQ(QuitProbe::heard, 1);
}

// A scene's own timeline starts when that scene has loaded, and its clicks are
// the run's presses: printed, and a missing button fails the run.
TEST(RunSessionSceneTimelines, PlayFromTheirScenesLoadAndPressAsTheRunDoes) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "a missing button" : "a button");
        TempDir dir;
        const std::string assets = dir.path() + "/assets";
        std::filesystem::copy(std::string(TAVREL_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
        std::ofstream(assets + "/scenes/Clicks.scene.json") << R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Button", "components": [{"type": "Button", "onClick": [{"target": "Canvas/Lamp", "method": "SetActive", "args": [true]}]}]},
            {"name": "Lamp", "active": false}]}]})";
        const std::string file = dir.path() + "/clicks.json";
        std::ofstream(file) << R"({"events": [{"time": 0.5, "click": ")" << (missing ? "Canvas/Nowhere" : "Canvas/Button")
                            << R"("}]})";
        app::RunOptions options;
        options.scene = "Clicks";
        options.assets = assets;
        options.dataDir = dir.path() + "/data";
        options.seconds = 1;
        options.inputOn = {"Clicks:" + file};
        Console console;
        app::RunSession session(options, console.Streams());
        ASSERT_TRUE(session.SetUp()) << Console::Read(console.err);
        session.Loop();
        // Lookups find active objects only: the lamp is found once the click switched it on.
        EXPECT_EQ(session.engine()->FindSceneObject("Canvas/Lamp") != nullptr, !missing);
        EXPECT_EQ(session.Teardown(), missing ? app::kRunRefused : app::kRunClean) << Console::Read(console.err);
        const std::string out = Console::Read(console.out), err = Console::Read(console.err);
        const auto loaded = out.find("tavrel: scene 'Clicks' loaded");
        const auto playing = out.find("tavrel: playing " + file + " in 'Clicks'");
        ASSERT_NE(loaded, std::string::npos) << out;
        ASSERT_NE(playing, std::string::npos) << out;
        EXPECT_LT(loaded, playing);
        if (missing) {
            EXPECT_NE(err.find("tavrel: cannot press 'Canvas/Nowhere'"), std::string::npos) << err;
        } else {
            const auto pressed = out.find("tavrel: pressed 'Canvas/Button'");
            ASSERT_NE(pressed, std::string::npos) << out;
            EXPECT_LT(playing, pressed);
        }
    }
}
