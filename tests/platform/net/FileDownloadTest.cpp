// Downloads to files: a complete answer within the cap replaces the target;
// every other ending leaves the target as it was and no temporary file.
#include "platform/net/FileDownload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/net/HttpClient.h"
#include "support/TestHttpServer.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using tavrel_test::TestHttpServer;

// Binary mode keeps the bytes unchanged for exact comparison. A path that can't be opened reads as
// an empty string, so tests that care about absence check for existence separately.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pairs a test server with a world whose data directory holds the target. Tests start a download,
// drive it with Finish or a few frames, then compare the target's content and look for leftovers.
class FileDownloadTest : public ::testing::Test {
protected:
    // Runs the world's frames until the download is done (wall-clock safety net).
    bool Finish(const std::shared_ptr<FileDownload>& download, double wallSeconds = 20.0) {
        // The steady clock keeps the limit valid even if the system time is changed during the
        // run.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!download->IsDone()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // Runs one frame, then yields for a millisecond, so the loop doesn't spin while the
            // answer is on its way.
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Finds temporary files by the ".part-" in their names, in the directory that also holds the
    // target. The directory isn't searched recursively.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(world.dataDir()))
            if (e.path().filename().string() != "target.bin" && e.path().filename().string().find(".part-") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    }
    std::string Target() const { return world.dataDir() + "/target.bin"; }

    // Members are destroyed in reverse order of declaration, so the server must stay above the
    // world.
    TestHttpServer server;  // outlives the world's client
    testsupport::TestWorld world;
};

TEST_F(FileDownloadTest, ACompleteAnswerReplacesTheTargetWhole) {
    // The old content proves that the file is replaced, not just created. The unnamed stream
    // closes at the end of the statement, so the text is on disk before the download starts.
    std::ofstream(Target()) << "old";
    const std::string body(100000, 'z');
    server.ServeText("/f.bin", body);
    auto download = FileDownload::Start(server.Url("/f.bin"), Target());
    // No frame has run since Start, so the download must still be pending here.
    EXPECT_FALSE(download->IsDone());
    ASSERT_TRUE(Finish(download));
    EXPECT_TRUE(download->Succeeded()) << download->Error();
    EXPECT_EQ(download->BytesWritten(), body.size());
    EXPECT_EQ(Read(Target()), body);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(FileDownloadTest, EveryFailureKeepsTheTargetAndLeavesNoTemporaryFile) {
    // The options sit beside the way of serving because two of the endings depend on a limit and
    // not on the answer alone.
    struct Case {
        const char* name;
        std::function<void()> serve;
        FileDownloadOptions options;
    };
    // One body serves three cases: whole it is 4000 bytes against a cap of 1000, cut short it
    // sends 100 of the 4000 announced, and served slowly it outlasts the half-second limit.
    const std::string body(4000, 'b');
    FileDownloadOptions small;
    small.maxBytes = 1000;
    FileDownloadOptions quick;
    quick.timeoutSeconds = 0.5;
    const Case cases[] = {
        {"error status", [&] { server.FailWith("/f.bin", 404, "missing"); }, {}},
        {"cut short of its announced length", [&] { server.CutShort("/f.bin", body.substr(0, 100), body.size()); }, {}},
        {"above the cap", [&] { server.ServeText("/f.bin", body); }, small},
        {"stalls past the time limit", [&] { server.ServeSlowly("/f.bin", body, 3000); }, quick},
    };
    for (const Case& c : cases) {
        // Truncating restores the same starting content for each case, so damage done by one
        // ending can't hide or cause a failure in the next.
        std::ofstream(Target(), std::ios::trunc) << "last good";
        // The cases share one path, so the answer has to be set up before the download starts.
        c.serve();
        auto download = FileDownload::Start(server.Url("/f.bin"), Target(), c.options);
        ASSERT_TRUE(Finish(download)) << c.name;
        EXPECT_FALSE(download->Succeeded()) << c.name;
        EXPECT_FALSE(download->Error().empty()) << c.name;
        EXPECT_EQ(Read(Target()), "last good") << c.name;
        EXPECT_TRUE(Leftovers().empty()) << c.name;
    }
}

TEST_F(FileDownloadTest, DroppingOrAbortingADownloadInFlightRemovesItsTemporaryFile) {
    server.ServeSlowly("/f.bin", "late", 3000);
    auto dropped = FileDownload::Start(server.Url("/f.bin"), Target());
    world.Frames(3);
    // Guards the checks below: without a temporary file on disk at this point, finding none
    // afterwards would prove nothing.
    EXPECT_EQ(Leftovers().size(), 1u) << "the temporary file exists while it runs";
    // This was the test's handle to the download. The next check runs without a frame in between,
    // so the cleanup has to happen as the handle goes.
    dropped.reset();
    EXPECT_TRUE(Leftovers().empty());
    auto aborted = FileDownload::Start(server.Url("/f.bin"), Target());
    world.Frames(2);
    // Here the handle stays alive, so it can still be asked for its state; the abort must take
    // effect without another frame.
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_FALSE(aborted->Succeeded());
    EXPECT_TRUE(Leftovers().empty());
    // The target didn't exist beforehand, and neither ending may create it.
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(FileDownloadTest, OnlyWebAddressesAreDownloaded) {
    std::ofstream(world.dataDir() + "/local.txt") << "local";
    const std::string local = "file://" + world.dataDir() + "/local.txt";
    const std::pair<std::string, bool> cases[] = {
        {server.Url("/f.bin"), true},
        {"HTTPS://example.invalid/x", true},
        {local, false},
        {"ftp://127.0.0.1/x", false},
        {"gopher://127.0.0.1/x", false},
        {"http://", false},
        {"http:///x", false},
        {"http://a b/x", false},
        {std::string("http://a/\0x", 11), false},
        {"//127.0.0.1/x", false},
        {"", false},
        {"http://a/" + std::string(3000, 'x'), false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(IsDownloadableAddress(url), ok) << url;
    // The second argument admits file addresses, but it doesn't lift the other checks: the next
    // line still refuses a path that isn't absolute.
    EXPECT_TRUE(IsDownloadableAddress(local, true));
    EXPECT_FALSE(IsDownloadableAddress("file://relative/x", true));

    // The default options refuse the file scheme inside Start, so the download is done before a
    // frame runs and the target isn't created.
    auto refused = FileDownload::Start(local, Target());
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->Succeeded());
    EXPECT_FALSE(std::filesystem::exists(Target()));
    FileDownloadOptions allow;
    allow.allowFileScheme = true;
    auto allowed = FileDownload::Start(local, Target(), allow);
    ASSERT_TRUE(Finish(allowed));
    EXPECT_TRUE(allowed->Succeeded()) << allowed->Error();
    EXPECT_EQ(Read(Target()), "local");
}

}  // namespace
}  // namespace platform
