/*
 * Tests saving a file as a whole: AtomicFile writes a temporary file beside the target and renames
 * it into place, and ReadFile reads it back under an optional size limit. Counting folder entries
 * shows whether temporaries were left behind. The crash switch and the failed-write counter are
 * static state shared by the process, so tests that touch them put them back. The last tests cover
 * DataPath, which picks the data folder from a set path or the environment and creates it when
 * first asked for.
 */
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "support/TestWorld.h"
#include "platform/storage/DataPath.h"

namespace platform {
namespace {

using testing_support::TestFolder;
namespace fs = std::filesystem;

// Walks the folder from its first entry to the end iterator. Subfolders count as one entry each
// and are not entered, and the dot entries are not included.
std::size_t EntriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, WriteReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    TestFolder folder;
    const std::string path = folder.File("Tavrel.Data");
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("first version, quite long")).Ok());
    // Shorter than the first text on purpose: writing over the old bytes in place would leave the
    // tail of the first version behind.
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("second")).Ok());
    const Result<Bytes> read = ReadFile(path);
    ASSERT_TRUE(read.Ok()) << read.ErrorText();
    EXPECT_EQ(std::string(read->begin(), read->end()), "second");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    // Empty content is a valid save and must replace "second" with a file of zero length.
    ASSERT_TRUE(AtomicFile::Write(path, Bytes{}, AtomicWriteOptions{.flush = false}).Ok());
    EXPECT_TRUE(ReadFile(path)->empty());
}

TEST(AtomicFile, ACrashBeforeTheRenameLeavesThePreviousFileIntact) {
    TestFolder folder;
    const std::string path = folder.File("Tavrel.Data");
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("saved progress")).Ok());

    AtomicFile::SimulateCrashBeforeRenameForTesting(true);
    const Result<void> crashed = AtomicFile::Write(path, std::string_view("half-finished new save"));
    // Switched off before any check, because the switch is static and would make later writes fail
    // too.
    AtomicFile::SimulateCrashBeforeRenameForTesting(false);
    EXPECT_FALSE(crashed.Ok());
    const Bytes onDisk = TestFolder::ReadBytes(path);
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()), "saved progress");
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);  // the stray temporary file, as after a real crash

    // A stray temporary file from an earlier crash does not get in the way.
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("next save")).Ok());
    const Result<Bytes> read = ReadFile(path);
    EXPECT_EQ(std::string(read->begin(), read->end()), "next save");
}

TEST(AtomicFile, FailuresAreReportedWithTheirCause) {
    TestFolder folder;
    // The parent folder is not created on demand. The write fails and the system's own reason is
    // passed on in the error text.
    const Result<void> noFolder = AtomicFile::Write(folder.File("missing/file"), std::string_view("x"));
    ASSERT_FALSE(noFolder.Ok());
    EXPECT_NE(noFolder.ErrorText().find("No such file"), std::string::npos) << noFolder.ErrorText();
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);

    fs::create_directory(folder.File("a-folder"));
    // A file cannot be renamed over a folder, so this fails only after the temporary was written,
    // and the clean-up path has to remove it.
    const Result<void> overFolder = AtomicFile::Write(folder.File("a-folder"), std::string_view("x"));
    EXPECT_FALSE(overFolder.Ok());
    EXPECT_TRUE(fs::is_directory(folder.File("a-folder")));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);  // temporary file cleaned up

    EXPECT_FALSE(ReadFile(folder.File("absent")).Ok());
    // Opening a folder for reading can succeed on POSIX systems, so the file type has to be
    // checked to give a clear cause.
    const Result<Bytes> readFolder = ReadFile(folder.File("a-folder"));
    ASSERT_FALSE(readFolder.Ok());
    EXPECT_NE(readFolder.ErrorText().find("not a regular file"), std::string::npos);

    ASSERT_TRUE(AtomicFile::Write(folder.File("big"), std::string(100, 'x')).Ok());
    const Result<Bytes> tooBig = ReadFile(folder.File("big"), 99);
    ASSERT_FALSE(tooBig.Ok());
    EXPECT_NE(tooBig.ErrorText().find("limit"), std::string::npos);
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_EQ(ReadFile(folder.File("big"), 100)->size(), 100u);
}

TEST(AtomicFile, LeftoversUnderEarlierTemporaryNamesDoNotStopAWrite) {
    // Names an earlier writer with this very process id would have used.
    TestFolder folder;
    const std::string path = folder.File("Tavrel.Data");
    for (int n = 0; n < 5; ++n)
        TestFolder::WriteBytes(path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n), Bytes{1});
    // As many writes as there are leftovers, so names built from the process id and a counter from
    // 0 would collide every time.
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(AtomicFile::Write(path, std::to_string(n)).Ok());
    const Bytes onDisk = TestFolder::ReadBytes(path);
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()), "4");
    // Five leftovers plus the target. A write does not sweep up old temporaries, which is the task
    // of RemoveStaleTemporaries.
    EXPECT_EQ(EntriesIn(folder.Path()), 6u) << "no temporary file of the writes themselves is left";
}

TEST(AtomicFile, StaleTemporariesOfTheFileAreRemovedAndNothingElse) {
    TestFolder folder;
    const std::string path = folder.File("Tavrel.Data");
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("progress")).Ok());
    AtomicFile::SimulateCrashBeforeRenameForTesting(true);
    EXPECT_FALSE(AtomicFile::Write(path, std::string_view("interrupted")).Ok());
    AtomicFile::SimulateCrashBeforeRenameForTesting(false);
    TestFolder::WriteBytes(path + ".tmp-4242-17", Bytes{1});  // earlier naming

    // Must stay: other files' temporaries, look-alikes, non-files, a link
    // (and what it leads to), and a temporary a live writer holds.
    const std::vector<std::string> keep = {"Preferences.db.tmp-Ab3dE9", "Tavrel.Data.tmp-abc", "Tavrel.Data.tmp-12-x",
                                           "Tavrel.Data.damaged-1", "XTavrel.Data.tmp-Ab3dE9"};
    for (const auto& name : keep) TestFolder::WriteBytes(folder.File(name), Bytes{2});
    // Opening a pipe for reading normally blocks until a writer appears, so a sweep that simply
    // opened every match could hang here.
    ASSERT_EQ(::mkfifo((path + ".tmp-pipe01").c_str(), 0600), 0);
    fs::create_directory(path + ".tmp-dir001");
    // A separate folder, so that a sweep which followed the link would do damage that can be seen
    // afterwards.
    TestFolder outside;
    TestFolder::WriteBytes(outside.File("precious"), Bytes{3});
    fs::create_symlink(outside.File("precious"), path + ".tmp-link01");
    TestFolder::WriteBytes(path + ".tmp-live01", Bytes{4});
    const int live = ::open((path + ".tmp-live01").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    // The lock belongs to this open file and not to the process, so the sweep's own attempt to
    // lock the same file conflicts even though both run in one process.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    // The two are the file left by the simulated crash and the one with the older numeric name.
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(path), 2);
    ::close(live);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder.Path())) left.push_back(e.path().filename().string());
    // Folder iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = keep;
    for (const char* name : {"Tavrel.Data", "Tavrel.Data.tmp-pipe01", "Tavrel.Data.tmp-dir001",
                             "Tavrel.Data.tmp-link01", "Tavrel.Data.tmp-live01"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(outside.File("precious")));
    const Bytes onDisk = TestFolder::ReadBytes(path);
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()), "progress");
    // Once its writer is gone, the held one is stale too.
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(path), 1);
}

TEST(AtomicFile, FailedWritesAreCounted) {
    TestFolder folder;
    // Writes that failed in earlier tests of the same process would otherwise be counted here.
    AtomicFile::ResetFailedWriteCount();
    ASSERT_TRUE(AtomicFile::Write(folder.File("ok"), std::string_view("x")).Ok());
    EXPECT_EQ(AtomicFile::FailedWriteCount(), 0);
    EXPECT_FALSE(AtomicFile::Write(folder.File("missing/file"), std::string_view("x")).Ok());
    fs::create_directory(folder.File("a-folder"));
    EXPECT_FALSE(AtomicFile::Write(folder.File("a-folder"), std::string_view("x")).Ok());
    // Both kinds of failure count: one where the temporary cannot be created, and one where the
    // rename is refused.
    EXPECT_EQ(AtomicFile::FailedWriteCount(), 2);
    AtomicFile::ResetFailedWriteCount();
}

// Saves and restores the two environment variables around each test, since they belong to the
// whole process and other tests may read them.
class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // An empty optional means the variable was not set, which differs from set but empty.
            // TearDown relies on this to unset it again.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Must list the names in the same order as SetUp, because saved values are matched to them
        // by index.
        const char* names[] = {"XDG_DATA_HOME", "HOME"};
        for (int i = 0; i < 2; ++i) {
            if (saved_[i]) ::setenv(names[i], saved_[i]->c_str(), 1);
            else ::unsetenv(names[i]);
        }
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataPathTest, DefaultFollowsTheUsersDataFolder) {
    ::setenv("XDG_DATA_HOME", "/xdg/data/", 1);
    ::setenv("HOME", "/home/player", 1);
    // The XDG folder wins over HOME, and its trailing slash does not lead to a double one.
    EXPECT_EQ(DataPath::DefaultPersistentDataPath(), "/xdg/data/tavrel");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG path is ignored, as if unset, so the folder under HOME is used.
    EXPECT_EQ(DataPath::DefaultPersistentDataPath(), "/home/player/.local/share/tavrel");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataPath::DefaultPersistentDataPath(), "/home/player/.local/share/tavrel");
}

TEST_F(DataPathTest, TheSetFolderIsCreatedOnFirstUse) {
    testsupport::TestWorld world;
    TestFolder folder;
    const std::string wanted = folder.File("deep/er/data");
    DataPath::SetPersistentDataPath(wanted + "/");
    // Setting the path touches nothing on disk. The first PersistentDataPath call creates the
    // folder with its missing parents and returns it without the trailing slash.
    EXPECT_FALSE(fs::exists(wanted));
    EXPECT_EQ(DataPath::PersistentDataPath(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));

    // Points the default at a temporary folder, so that creating it cannot touch the real user's
    // data.
    TestFolder home;
    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    DataPath::SetPersistentDataPath("");
    // With the set path cleared, the default is worked out from the environment as it is now, and
    // it too is created on use.
    EXPECT_EQ(DataPath::PersistentDataPath(), home.Path() + "/tavrel");
    EXPECT_TRUE(fs::is_directory(home.Path() + "/tavrel"));
}

}  // namespace
}  // namespace platform
