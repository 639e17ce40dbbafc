#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::atomic<bool> crashBeforeRename{false};
std::atomic<unsigned> tempCounter{0};

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

void AtomicFile::SimulateCrashBeforeRenameForTesting(bool enabled) { crashBeforeRename = enabled; }

Result<void> AtomicFile::Write(const std::string& path, std::string_view text, AtomicWriteOptions options) {
    return Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
}

Result<void> AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes,
                               AtomicWriteOptions options) {
    if (path.empty()) return MakeError("Cannot write a file with an empty path");
    // Same folder as the target, so the rename never crosses file systems.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return MakeError(ErrnoText("Cannot create", temp, errno));

    auto fail = [&](const std::string& what, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return MakeError(ErrnoText(what, temp, error));
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("Cannot write", errno);
    if (options.flush && ::fsync(fd) != 0) return fail("Cannot flush", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return MakeError(ErrnoText("Cannot close", temp, error));
    }
    if (crashBeforeRename) return MakeError("Simulated crash before replacing " + path);

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return MakeError(ErrnoText("Cannot replace", path, error));
    }
    if (options.flush) {
        // The rename lives in the folder's entries; flush them so it survives a power cut.
        const std::string folder = FolderOf(path);
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return MakeError(ErrnoText("Replaced, but cannot open the folder to flush", folder, errno));
        const int syncResult = ::fsync(dirFd);
        const int error = errno;
        ::close(dirFd);
        // Some file systems cannot flush folders (EINVAL); their renames are synchronous.
        if (syncResult != 0 && error != EINVAL) {
            return MakeError(ErrnoText("Replaced, but cannot flush the folder", folder, error));
        }
    }
    return {};
}

Result<Bytes> ReadFile(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return MakeError(ErrnoText("Cannot open", path, errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return MakeError(ErrnoText("Cannot inspect", path, error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return MakeError("Cannot read " + path + ": not a regular file");
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return MakeError("Cannot read " + path + ": " + std::to_string(info.st_size) +
                         " bytes is more than the limit of " + std::to_string(maxBytes));
    }
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return MakeError(ErrnoText("Cannot read", path, error));
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            // The file grew while being read.
            ::close(fd);
            return MakeError("Cannot read " + path + ": more than the limit of " + std::to_string(maxBytes) + " bytes");
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
