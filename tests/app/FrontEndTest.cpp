// The drawing front end of `tavrel`: screenshots of a headless run and the
// window of `tavrel play` (on SDL's offscreen video driver: no display).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "app/FrontEnd.h"
#include "app/RunSession.h"
#include "platform/render/gles/ImageFile.h"
#include "support/TestWorld.h"

extern char** environ;

namespace {

using testsupport::TempDir;

struct Quiet {
    Quiet() : out(std::tmpfile()), err(std::tmpfile()) {}
    ~Quiet() {
        std::fclose(out);
        std::fclose(err);
    }
    std::string Err() const {
        std::fflush(err);
        std::rewind(err);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;) text.append(buffer, n);
        return text;
    }
    std::FILE* out;
    std::FILE* err;
};

TEST(Screenshots, ARunWritesEachRequestedFrameAtItsTimeAndSize) {
    TempDir dir;
    app::RunOptions options;
    options.scene = "Demo";
    options.dataDir = dir.path() + "/data";
    options.seconds = 1.0;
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

struct BadRequest {
    const char* screenshot;
    const char* size;
    const char* said;
};

TEST(Screenshots, MalformedRequestsRefuseTheRun) {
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
    options.screenshots = {"0:" + dir.path() + "/no/such/folder/shot.png"};
    options.screenshotSize = "64x64";
    Quiet console;
    app::RunSession session(options, {console.out, console.err});
    EXPECT_EQ(session.Run(), app::kRunRefused);
    EXPECT_NE(console.Err().find("cannot write"), std::string::npos) << console.Err();
}

TEST(PlayCommand, OpensAWindowPlaysAndClosesAfterItsTime) {
    TempDir dir;
    std::vector<std::string> args = {TAVREL_EXE, "play", "--scene", "Demo", "--size", "320x180",
                                     "--seconds", "0.5", "--data-dir", dir.path() + "/data"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A child environment with SDL's offscreen driver: no display needed.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TAVREL_EXE, nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), app::kRunClean);
}

TEST(PlayCommand, SizesAreWidthByHeightInPixels) {
    int w = 0, h = 0;
    EXPECT_TRUE(app::ParseSize("1280x720", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    for (const char* bad : {"", "x", "1280", "1280x", "x720", "12x720", "1280x720x2", "1280 x 720", "99999x10"})
        EXPECT_FALSE(app::ParseSize(bad, w, h)) << bad;
}

}  // namespace
