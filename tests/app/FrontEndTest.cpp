// The drawing front end of `tavrel`: screenshots of a headless run and the
// window of `tavrel play` (on SDL's offscreen video driver: no display).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/FrontEnd.h"
#include "app/RunSession.h"
#include "platform/render/gles/ImageFile.h"
#include "ConsoleFiles.h"
#include "support/TestWorld.h"

// POSIX leaves this declaration to the program; SpawnTavrel walks the list to copy this process's
// environment for the child.
extern char** environ;

namespace {

using testsupport::TempDir;

using Quiet = apptest::ConsoleFiles;

TEST(Screenshots, ARunWritesEachRequestedFrameAtItsTimeAndSize) {
    TempDir dir;
    app::RunOptions options;
    options.scene = "Demo";
    options.dataDir = dir.path() + "/data";
    options.seconds = 1.0;
    // The later time is listed first, so the requests need not come in time order. Both times lie
    // inside the one-second run.
    options.screenshots = {"0.5:" + dir.path() + "/half.png", "0:" + dir.path() + "/start.png"};
    options.screenshotSize = "320x200";
    Quiet console;
    app::RunSession session(options, {console.out, console.err});
    ASSERT_EQ(session.Run(), app::kRunClean) << console.Err();
    for (const char* name : {"/half.png", "/start.png"}) {
        platform::gles::ImagePixels image;
        std::string error;
        ASSERT_TRUE(platform::gles::ReadImage(dir.path() + name, image, error)) << error;
        EXPECT_EQ(image.width, 320);
        EXPECT_EQ(image.height, 200);
    }
}

// One refused request: the two option values as a user would type them, and a part of the message
// that has to appear on stderr.
struct BadRequest {
    const char* screenshot;
    const char* size;
    const char* said;
};

TEST(Screenshots, MalformedRequestsRefuseTheRun) {
    // The first four break the screenshot request: a time that is no number, an empty file name, a
    // name that does not end in .png and a negative time. The last three keep a good request and
    // break only the size, so the expected message shows which option was refused.
    const BadRequest cases[] = {
        {"later:a.png", "", "--screenshot expects"},  {"1:", "", "--screenshot expects"},
        {"1:picture.jpg", "", "--screenshot expects"}, {"-1:a.png", "", "--screenshot expects"},
        {"1:a.png", "0x10", "--size expects"},         {"1:a.png", "wide", "--size expects"},
        {"1:a.png", "640x", "--size expects"},
    };
    for (const BadRequest& c : cases) {
        SCOPED_TRACE(std::string(c.screenshot) + " " + c.size);
        TempDir dir;
        app::RunOptions options;
        options.scene = "Demo";
        options.dataDir = dir.path() + "/data";
        options.screenshots = {c.screenshot};
        options.screenshotSize = c.size;
        Quiet console;
        app::RunSession session(options, {console.out, console.err});
        EXPECT_EQ(session.Run(), app::kRunRefused);
        EXPECT_NE(console.Err().find(c.said), std::string::npos) << console.Err();
    }
}

TEST(Screenshots, AFileThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    app::RunOptions options;
    options.scene = "Demo";
    options.dataDir = dir.path() + "/data";
    options.seconds = 0.5;
    // The request is well formed, but its parent folders do not exist. The refusal therefore comes
    // from writing the picture, not from reading the options.
    options.screenshots = {"0:" + dir.path() + "/no/such/folder/shot.png"};
    options.screenshotSize = "64x64";
    Quiet console;
    app::RunSession session(options, {console.out, console.err});
    EXPECT_EQ(session.Run(), app::kRunRefused);
    EXPECT_NE(console.Err().find("cannot write"), std::string::npos) << console.Err();
}

// What a finished child left behind. The status stays -1 if the child could not be started or was
// ended by a signal; an exit status is 0 to 255, so the two cannot be confused.
struct Spawned {
    int status = -1;
    std::string out, err;
};

// Reads a file whole, byte for byte. A file that cannot be opened gives an empty string rather
// than an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs tavrel with `args` in the environment of this process, less the
// variables named in `drop`, plus `add`; its output kept in `dir`.
Spawned SpawnTavrel(const TempDir& dir, std::vector<std::string> args, const std::vector<std::string>& add,
                    const std::vector<std::string>& drop) {
    // By convention argv[0] is the program itself, so callers pass only the arguments that follow
    // it.
    args.insert(args.begin(), TAVREL_EXE);
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn. The null pointer marks the end of the list, as posix_spawn requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = add;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool dropped = false;
        // rfind with position 0 can only match at the start, so this is a prefix test. The added
        // '=' makes it match whole names: dropping DISPLAY does not drop a variable whose name
        // merely begins with it.
        for (const std::string& name : drop) dropped = dropped || entry.rfind(name + "=", 0) == 0;
        // An inherited variable gives way to the added one, so the child sees a single value:
        // "SDL_VIDEODRIVER=offscreen" is cut to "SDL_VIDEODRIVER=" and removes any entry with that
        // start. Entries of add must have the NAME=value form, since without '=' the prefix would
        // be empty and match everything.
        for (const std::string& a : add) dropped = dropped || entry.rfind(a.substr(0, a.find('=') + 1), 0) == 0;
        if (!dropped) env.push_back(entry);
    }
    // Taken only once env is complete, because a later push_back could move the strings and leave
    // these pointers dangling.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string outPath = dir.path() + "/out.txt", errPath = dir.path() + "/err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are the child's stdout and stderr. O_TRUNC lets a test spawn twice with
    // the same folder without the first run's output showing up in the second.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Spawned result;
    pid_t pid = 0;
    // posix_spawn returns 0 on success and an error number otherwise. It takes the path as given
    // and does not search PATH.
    if (posix_spawn(&pid, TAVREL_EXE, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Blocks until the child has ended, so both output files are complete when they are read
        // below.
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = FileText(outPath);
    result.err = FileText(errPath);
    return result;
}

// Takes the 16 characters after the last digest line's key. Without such a line the result is
// empty, and it is shorter if the output breaks off, so callers check the length before they
// compare.
std::string DigestIn(const std::string& out) {
    const std::string key = "tavrel: state digest ";
    const auto at = out.rfind(key);
    return at == std::string::npos ? "" : out.substr(at + key.size(), 16);
}

TEST(PlayCommand, OpensAWindowPlaysAndClosesAfterItsTime) {
    TempDir dir;
    // SDL's offscreen driver, asked for by name: no display needed.
    const Spawned s = SpawnTavrel(dir, {"play", "--scene", "Demo", "--size", "320x180", "--seconds", "0.5",
                                        "--data-dir", dir.path() + "/data"},
                                  {"SDL_VIDEODRIVER=offscreen"}, {});
    EXPECT_EQ(s.status, app::kRunClean) << s.err;
    EXPECT_NE(s.err.find("playing in a window (offscreen)"), std::string::npos) << s.err;
}

// A session played in the window and recorded replays headless to the same state.
TEST(PlayCommand, ARecordedWindowSessionReplaysHeadlessToTheSameState) {
    TempDir dir;
    const std::string recording = dir.path() + "/session.json";
    const Spawned played = SpawnTavrel(dir, {"play", "--scene", "PlayerTest", "--size", "320x180", "--seconds", "1",
                                             "--data-dir", dir.path() + "/a", "--record", recording},
                                       {"SDL_VIDEODRIVER=offscreen"}, {});
    ASSERT_EQ(played.status, app::kRunClean) << played.err;
    const std::string playedDigest = DigestIn(played.out);
    // Without this check two runs that print no digest would compare equal as empty strings.
    ASSERT_EQ(playedDigest.size(), 16u) << played.out;
    // Scene and length are not repeated here, so they have to come from the recording. The replay
    // gets its own data folder, which keeps the first run's save from influencing it.
    const Spawned replayed =
        SpawnTavrel(dir, {"run", "--input", recording, "--data-dir", dir.path() + "/b"}, {}, {});
    ASSERT_EQ(replayed.status, app::kRunClean) << replayed.err;
    EXPECT_EQ(DigestIn(replayed.out), playedDigest);
}

// A level's timeline plays in the window as it does headless: from its scene's load, pressing its
// buttons; and --press presses as in a headless run.
TEST(PlayCommand, ASceneTimelinePlaysInTheWindowFromItsScenesLoad) {
    TempDir dir;
    const std::string assets = dir.path() + "/assets";
    // The test adds a scene of its own, so it works on a copy of the assets and leaves the source
    // tree unchanged.
    std::filesystem::copy(std::string(TAVREL_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets + "/scenes/Clicks.scene.json") << R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Button", "components": [{"type": "Button"}]}]}]})";
    const std::string timeline = dir.path() + "/clicks.json";
    // The click comes 0.2 s after the scene's load and the --press below at 0.4 s, both inside the
    // 0.6 s run.
    std::ofstream(timeline) << R"({"events": [{"time": 0.2, "click": "Canvas/Button"}]})";
    const Spawned s = SpawnTavrel(dir, {"play", "--scene", "Clicks", "--assets", assets, "--size", "320x180", "--seconds", "0.6",
                                        "--data-dir", dir.path() + "/data", "--input-on", "Clicks:" + timeline,
                                        "--press", "Canvas/Button@0.4"},
                                  {"SDL_VIDEODRIVER=offscreen"}, {});
    EXPECT_EQ(s.status, app::kRunClean) << s.err;
    EXPECT_NE(s.err.find("playing in a window (offscreen)"), std::string::npos) << s.err;
    const auto playing = s.out.find("tavrel: playing " + timeline + " in 'Clicks'");
    const auto pressed = s.out.find("tavrel: pressed 'Canvas/Button'");
    ASSERT_NE(playing, std::string::npos) << s.out;
    ASSERT_NE(pressed, std::string::npos) << s.out;
    EXPECT_LT(playing, pressed);
    // The search starts just past the first match, so a second line is needed: one press comes
    // from the timeline and one from --press.
    EXPECT_NE(s.out.find("tavrel: pressed 'Canvas/Button'", pressed + 1), std::string::npos)
        << "the --press comes as well: " << s.out;
}

// Without a display the command says so and plays the recorded first start
// headless, showing what a player would see.
TEST(PlayCommand, WithoutADisplayItPlaysTheRecordedFirstStartHeadless) {
    TempDir dir;
    // Dropping these variables makes the test take the same path on a desktop as on a machine
    // without a display.
    const Spawned s = SpawnTavrel(dir, {"play", "--data-dir", dir.path() + "/data"}, {},
                                  {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(s.status, app::kRunClean) << s.err;
    EXPECT_NE(s.err.find("playing headless"), std::string::npos) << s.err;
    EXPECT_NE(s.err.find("the recorded first start"), std::string::npos) << s.err;
    EXPECT_NE(s.out.find("tavrel: line 'Moss: "), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("tavrel: outcome 'mission complete, 250 coins'"), std::string::npos) << s.out;
}

TEST(PlayCommand, SizesAreWidthByHeightInPixels) {
    int w = 0, h = 0;
    EXPECT_TRUE(app::ParseSize("1280x720", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // Most of these break the form, but 12x720 and 99999x10 are two plain numbers around an x and
    // are still refused, so a size must also lie within limits.
    for (const char* bad : {"", "x", "1280", "1280x", "x720", "12x720", "1280x720x2", "1280 x 720", "99999x10"})
        EXPECT_FALSE(app::ParseSize(bad, w, h)) << bad;
}

}  // namespace
