/*
 * Loads a regular file into memory under a size limit, or tells why it could not. Both public
 * overloads share one template, which opens the path, inspects the open descriptor, and then reads
 * in chunks until the end of the file. Failures come back as a ReadError holding a fault and a
 * message. A separate check inspects a path without opening it.
 */
#include "platform/storage/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

ReadError Fail(ReadFault fault, std::string message) { return ReadError{fault, std::move(message)}; }

// The error number is passed in by value because building the message could change errno. ENOENT
// alone counts as Missing; a permission error, for instance, is Unreadable.
ReadError FromErrno(const char* what, const std::string& path, int error) {
    const ReadFault fault = error == ENOENT ? ReadFault::Missing : ReadFault::Unreadable;
    return Fail(fault, std::string(what) + " " + path + ": " + std::strerror(error));
}

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

ReadError NotRegular(const std::string& path, mode_t mode) {
    return Fail(ReadFault::NotRegularFile, "Cannot read " + path + ": " + KindName(mode) + ", not a regular file");
}

// Owns the descriptor, so each early return in ReadInto closes it. Copying is disabled because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

template <class Container>
ReadError ReadInto(const std::string& path, std::size_t maxBytes, Container& contents) {
    // Cleared before anything can fail, so the early returns below leave no old data behind.
    contents.clear();
    // O_NONBLOCK: opening a pipe without a writer (or a device) must not wait.
    // O_NOCTTY: a terminal at the path must not become ours.
    const int raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (raw < 0) return FromErrno("Cannot open", path, errno);
    const Descriptor fd(raw);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return FromErrno("Cannot inspect", path, errno);
    if (!S_ISREG(info.st_mode)) return NotRegular(path, info.st_mode);
    // Refuses a large file before any memory is reserved for it, which also bounds the reserve
    // below by maxBytes.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return Fail(ReadFault::TooLarge, "Cannot read " + path + ": " + std::to_string(info.st_size) +
                                             " bytes is more than the limit of " + std::to_string(maxBytes));
    }
    // A regular file never blocks, but reads are plain blocking reads from here on.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return FromErrno("Cannot prepare", path, errno);
    }
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first, since later calls may change errno.
            const int error = errno;
            contents.clear();
            return Fail(ReadFault::Unreadable, "Cannot read " + path + ": " + std::strerror(error));
        }
        if (got == 0) break;
        // The size from fstat is only a snapshot, so the limit is checked again before each
        // append. Exactly maxBytes is allowed: with a limit of 20000, chunks of 16384 and 3616
        // bytes pass, and one byte more is refused.
        if (contents.size() + static_cast<std::size_t>(got) > maxBytes) {
            // The file grew while being read.
            contents.clear();
            return Fail(ReadFault::TooLarge,
                        "Cannot read " + path + ": more than the limit of " + std::to_string(maxBytes) + " bytes");
        }
        contents.insert(contents.end(), chunk, chunk + got);
    }
    return {};
}

}  // namespace

ReadError ReadRegularFile(const std::string& path, std::size_t maxBytes, Bytes& contents) {
    return ReadInto(path, maxBytes, contents);
}

ReadError ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents) {
    return ReadInto(path, maxBytes, contents);
}

ReadError CheckRegularOrAbsent(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        // stat follows links, so a link whose target does not exist also counts as absent.
        if (error == ENOENT) return {};
        return Fail(ReadFault::Unreadable, "Cannot inspect " + path + ": " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) return NotRegular(path, info.st_mode);
    return {};
}

}  // namespace platform
