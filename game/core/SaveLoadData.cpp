/*
 * Reads, writes, sets aside and deletes the single save file, and counts the saves that failed.
 * Inspect does the reading and sorts the outcome into a SaveFileStatus, and LoadData adds the log
 * lines on top of it. SaveData serialises in memory before it hands the bytes to AtomicFile. The
 * flush setting and the failure count are shared by the whole process, not held per save.
 */
#include "game/core/SaveLoadData.h"

#include <stdio.h>  // renameat2
#include <fcntl.h>  // AT_FDCWD

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/FileRead.h"

namespace game {

namespace {
bool gFlushToDisk = true;
// Raised by SaveData and RefuseSave. Callers can compare the count before and after a save to
// learn whether it failed, so each failure path must raise it.
std::atomic<int> gFailedSaves{0};

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing what is at `to`: 0, or the errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    // The kernel checks and renames in one step, so a file that appears at the target meanwhile is
    // not replaced. EINVAL and ENOSYS mean the flag or the call is unsupported and lead to the
    // fallback; other errors, EEXIST among them, go back to the caller.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot do it atomically; look first instead.
#endif
    std::error_code ec;
    // The link itself is examined, not what it points to, so a broken link at the target still
    // counts as a taken name.
    if (std::filesystem::symlink_status(to, ec).type() != std::filesystem::file_type::not_found) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
}  // namespace

std::string SaveLoadData::FilePath() { return platform::DataPath::PersistentDataPath() + "/" + fileName; }

bool SaveLoadData::FileCheck() {
    // Anything under the name counts, even what cannot be looked into (a
    // link loop, a broken link): present but unreadable is not "no save".
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(FilePath(), ec).type();
    return !ec && type != std::filesystem::file_type::not_found;
}

void SaveLoadData::SetFlushToDisk(bool flush) { gFlushToDisk = flush; }

bool SaveLoadData::SaveData(const GameData& data) {
    // Serialising comes first, so a record that cannot be encoded fails before the file is
    // touched.
    auto bytes = data.Serialize();
    if (!bytes) {
        ++gFailedSaves;
        platform::Log::Error("Save failed: " + bytes.ErrorText());
        return false;
    }
    platform::AtomicWriteOptions options;
    options.flush = gFlushToDisk;
    auto written = platform::AtomicFile::Write(FilePath(), std::span<const std::uint8_t>(*bytes), options);
    if (!written) {
        ++gFailedSaves;
        platform::Log::Error("Save failed: " + written.ErrorText());
        return false;
    }
    return true;
}

// Returns a record exactly when `status` ends as Loaded. A read fault sets the status in the
// switch and leaves with null; a clean read leaves the status open until decoding has settled it.
std::shared_ptr<GameData> SaveLoadData::Inspect(SaveFileStatus& status, std::string* reason) {
    platform::Bytes bytes;
    const platform::ReadError read = platform::ReadRegularFile(FilePath(), kMaxFileBytes, bytes);
    switch (read.fault) {
        case platform::ReadFault::None: break;
        case platform::ReadFault::Missing: status = SaveFileStatus::Missing; break;
        // A file too large was looked at and is not a record of ours.
        case platform::ReadFault::TooLarge: status = SaveFileStatus::Damaged; break;
        // Neither fault says anything about the contents, so these stay apart from Damaged, which
        // allows the file to be replaced.
        case platform::ReadFault::NotRegularFile:
        case platform::ReadFault::Unreadable: status = SaveFileStatus::Unreadable; break;
    }
    // The read result tests true when it holds a fault, not when it succeeded.
    if (read) {
        if (reason) *reason = read.message;
        return nullptr;
    }
    auto data = GameData::Deserialize(bytes);
    if (!data) {
        status = SaveFileStatus::Damaged;
        if (reason) *reason = data.ErrorText();
        return nullptr;
    }
    status = SaveFileStatus::Loaded;
    return std::make_shared<GameData>(std::move(*data));
}

std::shared_ptr<GameData> SaveLoadData::LoadData(SaveFileStatus* status) {
    SaveFileStatus found = SaveFileStatus::Missing;
    std::string reason;
    std::shared_ptr<GameData> data = Inspect(found, &reason);
    // The status is passed on before any logging, so the caller gets it for failures as well as
    // for a loaded record.
    if (status) *status = found;
    switch (found) {
        case SaveFileStatus::Loaded: break;
        case SaveFileStatus::Missing: platform::Log::Error("No File Found"); break;
        case SaveFileStatus::Unreadable:
            platform::Log::Error("Save file " + FilePath() + " cannot be read: " + reason);
            break;
        case SaveFileStatus::Damaged:
            platform::Log::Error("Save file " + FilePath() + " cannot be decoded: " + reason);
            break;
    }
    return data;
}

void SaveLoadData::RemoveData() {
    if (!FileCheck()) {
        platform::Log::Error("No File Found");
        return;
    }
    std::error_code ec;
    // The file goes first and the preferences only after it. If the delete fails, the early return
    // leaves the preferences in place beside the file that is still there.
    std::filesystem::remove(FilePath(), ec);
    if (ec) {
        platform::Log::Error("Cannot delete " + FilePath() + ": " + ec.message());
        return;
    }
    platform::Prefs::DeleteAll();
}

std::string SaveLoadData::MoveAside() {
    const std::string path = FilePath();
    // The time stamp is taken once, so the names tried in one call differ only in their counter.
    const std::string stem = path + ".damaged-" + TimeStamp() + "-";
    int error = 0;
    // The counter only grows while names are taken, which a finite folder
    // cannot keep up; the bound just stops a broken file system from spinning.
    for (long long n = 1; n < (1LL << 40); ++n) {
        const std::string target = stem + std::to_string(n);
        // Only a taken name is worth another try: if the name ending in -1 exists, the next round
        // tries -2. Any other error would not be cured by a new number, so the loop stops and the
        // error is logged.
        error = RenameNoReplace(path, target);
        if (error == 0) return target;
        if (error != EEXIST) break;
    }
    platform::Log::Error("Cannot move the damaged save file " + path + " aside: " + std::strerror(error));
    return {};
}

int SaveLoadData::RemoveStaleTemporaries() { return platform::AtomicFile::RemoveStaleTemporaries(FilePath()); }

void SaveLoadData::RefuseSave(const std::string& reason) {
    ++gFailedSaves;
    platform::Log::Error("Save refused: " + reason);
}

int SaveLoadData::FailedSaveCount() { return gFailedSaves.load(); }

void SaveLoadData::ResetFailedSaveCount() { gFailedSaves = 0; }

}  // namespace game
