// Reading outside files: pipes, folders and other non-files are refused
// without blocking; failures say which kind they are.
#include "platform/storage/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "TestFolder.h"

namespace platform {
namespace {

using testing_support::TestFolder;
namespace fs = std::filesystem;

// Runs `read` on a thread and fails (instead of hanging the suite) when it
// has not returned within a few seconds; a blocked open() on the pipe at
// `fifo` is then released by opening its other end.
ReadError WithoutBlocking(const std::function<ReadError()>& read, const std::string& fifo) {
    // The std::launch::async policy forces a real thread; a deferred task would never report ready
    // here and would run only inside get(). The lambdas passed in capture the caller's locals by
    // reference, which is sound because both ways out call pending.get() before returning.
    auto pending = std::async(std::launch::async, read);
    if (pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return pending.get();
    ADD_FAILURE() << "the read blocked";
    // O_NONBLOCK keeps this open from hanging in its turn: on a pipe with no reader waiting it
    // fails at once with ENXIO. The -1 is then kept away from close() below.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    const ReadError result = pending.get();
    if (writer >= 0) ::close(writer);
    return result;
}

struct Obstacle {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Returns void because ASSERT_EQ needs that. A failed assertion leaves only the lambda, so the
    // test body still goes on.
    std::function<void(const std::string& path)> make;
    const char* expectedKind;  // part of the message
};

class NotARegularFile : public ::testing::TestWithParam<Obstacle> {};

// Puts one obstacle at the path, then sends it through both entry points, the read and the check
// without a read, which must agree on the fault.
TEST_P(NotARegularFile, IsRefusedWithoutBlockingAndSaysWhatItIs) {
    TestFolder folder;
    const std::string path = folder.File("Tavrel.Data");
    GetParam().make(path);

    // Starts non-empty so that the later empty() check proves a refused read clears its output and
    // doesn't just leave it alone.
    std::string text = "stale";
    const ReadError error = WithoutBlocking([&] { return ReadRegularFile(path, 1024, text); }, path);
    EXPECT_EQ(error.fault, ReadFault::NotRegularFile);
    EXPECT_NE(error.message.find(path), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(GetParam().expectedKind), std::string::npos) << error.message;
    EXPECT_TRUE(text.empty());

    const ReadError check = WithoutBlocking([&] { return CheckRegularOrAbsent(path); }, path);
    EXPECT_EQ(check.fault, ReadFault::NotRegularFile);
    // symlink_status looks at the link itself. A status call that follows links would report on
    // the pipe or device behind it and miss a removed link.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "refusing must leave the thing where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(Obstacle{"NamedPipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                               "named pipe"},
                      Obstacle{"LinkToANamedPipe",
                               [](const std::string& p) {
                                   // The pipe sits beside the path, so the path itself can be the
                                   // link. Opening the path follows the link, so WithoutBlocking
                                   // can still release a stuck reader.
                                   ASSERT_EQ(::mkfifo((p + "-pipe").c_str(), 0600), 0);
                                   fs::create_symlink(p + "-pipe", p);
                               },
                               "named pipe"},
                      Obstacle{"Folder", [](const std::string& p) { fs::create_directory(p); }, "folder"},
                      Obstacle{"Device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadRegularFile, ReadsARegularFileWholeAndThroughALink) {
    TestFolder folder;
    const std::string path = folder.File("scene.json");
    const std::string contents(40000, 'x');  // more than one read chunk
    TestFolder::WriteBytes(path, Bytes(contents.begin(), contents.end()));
    std::string text;
    // The limit equals the size, so exactly 40000 bytes against a limit of 40000 must pass. The
    // second read, in the message, runs only if the first one failed.
    ASSERT_FALSE(ReadRegularFile(path, contents.size(), text)) << ReadRegularFile(path, 1 << 20, text).message;
    EXPECT_EQ(text, contents);
    fs::create_symlink(path, folder.File("link.json"));
    Bytes bytes;
    ASSERT_FALSE(ReadRegularFile(folder.File("link.json"), 1 << 20, bytes));
    EXPECT_EQ(bytes.size(), contents.size());
    EXPECT_FALSE(CheckRegularOrAbsent(path));
    // An absent file is no error for the check, while ReadRegularFile reports the same situation
    // as Missing.
    EXPECT_FALSE(CheckRegularOrAbsent(folder.File("absent")));
}

TEST(ReadRegularFile, TellsMissingUnreadableAndTooLargeApart) {
    TestFolder folder;
    std::string text;
    EXPECT_EQ(ReadRegularFile(folder.File("absent"), 10, text).fault, ReadFault::Missing);

    // A link that leads to itself cannot be opened, even by root.
    fs::create_symlink(folder.File("loop"), folder.File("loop"));
    const ReadError loop = ReadRegularFile(folder.File("loop"), 10, text);
    EXPECT_EQ(loop.fault, ReadFault::Unreadable);
    EXPECT_NE(loop.message.find("loop"), std::string::npos) << loop.message;
    // The check must not take a link it can't follow for an absent file, although neither leads to
    // a regular file.
    EXPECT_EQ(CheckRegularOrAbsent(folder.File("loop")).fault, ReadFault::Unreadable);

    TestFolder::WriteBytes(folder.File("big"), Bytes(11, 'b'));
    // Eleven bytes against a limit of 10 is too large, and against 11 it is accepted: the limit is
    // inclusive.
    EXPECT_EQ(ReadRegularFile(folder.File("big"), 10, text).fault, ReadFault::TooLarge);
    EXPECT_FALSE(ReadRegularFile(folder.File("big"), 11, text));
}

TEST(ReadRegularFile, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root; the link loop case covers an open failure";
    TestFolder folder;
    TestFolder::WriteBytes(folder.File("big"), Bytes(11, 'b'));
    // Mode 0 stops the read but not the cleanup, since deleting a file needs write permission on
    // its folder, not on the file.
    ASSERT_EQ(::chmod(folder.File("big").c_str(), 0), 0);
    std::string text;
    const ReadError denied = ReadRegularFile(folder.File("big"), 11, text);
    EXPECT_EQ(denied.fault, ReadFault::Unreadable);
    EXPECT_NE(denied.message.find("Permission denied"), std::string::npos) << denied.message;
}

}  // namespace
}  // namespace platform
