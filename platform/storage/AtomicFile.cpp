#include "platform/storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

namespace {

std::atomic<bool> crashBeforeRename{false};
std::atomic<int> failedWrites{0};

constexpr const char* kTempMarker = ".tmp-";
constexpr std::size_t kRandomLength = 6;  // mkstemp's XXXXXX

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "<base>.tmp-XXXXXX" (mkstemp's letters and digits), or the earlier
// "<base>.tmp-<pid>-<n>" that versions before unique names left behind.
bool IsTemporaryOf(std::string_view entry, std::string_view base) {
    if (entry.size() <= base.size() || entry.substr(0, base.size()) != base) return false;
    std::string_view rest = entry.substr(base.size());
    const std::string_view marker(kTempMarker);
    if (rest.substr(0, marker.size()) != marker) return false;
    rest.remove_prefix(marker.size());
    if (rest.size() == kRandomLength) {
        bool plain = true;
        for (char c : rest) plain = plain && std::isalnum(static_cast<unsigned char>(c));
        if (plain) return true;
    }
    const std::size_t dash = rest.find('-');
    return dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

Result<void> Failed(std::string message) {
    ++failedWrites;
    return MakeError(std::move(message));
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
    if (path.empty()) return Failed("Cannot write a file with an empty path");
    // Same folder as the target, so the rename never crosses file systems.
    // mkostemp creates the file exclusively under a fresh random name, so
    // neither a leftover of a killed writer nor another writer can collide.
    std::string temp = path + kTempMarker + std::string(kRandomLength, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Failed(ErrnoText("Cannot create a temporary file for", path, errno));
    // Held until the descriptor closes (or the process dies): tells the
    // start-up clean-up that this temporary file is still being written.
    ::flock(fd, LOCK_EX | LOCK_NB);

    auto fail = [&](const std::string& what, int error) {
        ::unlink(temp.c_str());
        ::close(fd);
        return Failed(ErrnoText(what, temp, error));
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("Cannot write", errno);
    if (options.flush && ::fsync(fd) != 0) return fail("Cannot flush", errno);
    if (crashBeforeRename) {
        ::close(fd);
        return Failed("Simulated crash before replacing " + path);
    }
    // Renamed while still open and locked, so the clean-up never sees it unlocked.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("Cannot replace " + path + " with", errno);
    if (::close(fd) != 0) return Failed(ErrnoText("Replaced, but cannot close", path, errno));
    if (options.flush) {
        // The rename lives in the folder's entries; flush them so it survives a power cut.
        const std::string folder = FolderOf(path);
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return Failed(ErrnoText("Replaced, but cannot open the folder to flush", folder, errno));
        const int syncResult = ::fsync(dirFd);
        const int error = errno;
        ::close(dirFd);
        // Some file systems cannot flush folders (EINVAL); their renames are synchronous.
        if (syncResult != 0 && error != EINVAL) {
            return Failed(ErrnoText("Replaced, but cannot flush the folder", folder, error));
        }
    }
    return {};
}

int AtomicFile::RemoveStaleTemporaries(const std::string& path) {
    if (path.empty()) return 0;
    const std::string folder = FolderOf(path);
    const std::string base = BaseNameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;  // no folder, no leftovers
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryOf(name, base)) continue;
        const std::string candidate = folder + "/" + name;
        // O_NOFOLLOW and the regular-file test: a link or a pipe under a
        // temporary's name is not ours to delete (and must not block us).
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        // A live writer holds the lock; a killed one released it with its life.
        const bool abandoned = regular && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandoned) {
            if (::unlink(candidate.c_str()) == 0) {
                ++removed;
            } else {
                Log::Error(ErrnoText("Cannot remove the stale temporary file", candidate, errno));
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

int AtomicFile::FailedWriteCount() { return failedWrites.load(); }

void AtomicFile::ResetFailedWriteCount() { failedWrites = 0; }

Result<Bytes> ReadFile(const std::string& path, std::size_t maxBytes) {
    Bytes bytes;
    if (ReadError error = ReadRegularFile(path, maxBytes, bytes)) return MakeError(std::move(error.message));
    return bytes;
}

}  // namespace platform
