#pragma once
// The save file layer: path, existence check, write, read, delete.
//
// The file is the app's data folder + "/Tavrel.Data" and holds one GameData
// record stream. Writes replace the file atomically, so a crash mid-save
// leaves the previous save intact.
//
// Three ways a present file can fail to give a record, kept apart because
// they call for opposite handling:
// - Damaged: read whole, but not a record of ours (cut short, garbage, too
//   large). MoveAside keeps it next to the save (never deleted) so a new
//   save can take its place.
// - Unreadable: the system would not let us read it (permission, I/O error)
//   or it is not a regular file (a folder, a pipe). Its contents are
//   unknown and may well be good progress, so it must not be saved over.
#include <memory>
#include <string>

#include "game/core/GameData.h"

namespace game {

enum class SaveFileStatus { Loaded, Missing, Damaged, Unreadable };

class SaveLoadData {
public:
    static constexpr const char* fileName = "Tavrel.Data";
    // Save files above this size are refused as damaged (the record is ~100 bytes).
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // The data folder, a slash, then fileName.
    static std::string FilePath();
    // Whether anything is at the path (a file, or something in its way).
    static bool FileCheck();
    // Writes `data` whole; false (with an error line, counted in
    // FailedSaveCount) when the disk refused it, in which case the previous
    // file is untouched.
    static bool SaveData(const GameData& data);
    // The record in the file; null when the file is missing (logs the error
    // "No File Found"), damaged or unreadable (logs an error with the
    // reason). `status`, when given, tells these apart.
    static std::shared_ptr<GameData> LoadData(SaveFileStatus* status = nullptr);
    // LoadData without the log lines; `reason` (when given) gets the cause
    // of a failure. For re-checking a file already reported.
    static std::shared_ptr<GameData> Inspect(SaveFileStatus& status, std::string* reason = nullptr);
    // Deletes the file and then every stored preference; without a file
    // logs "No File Found" and touches nothing.
    static void RemoveData();

    // Renames the current save file to "<path>.damaged-<YYYYMMDD-HHMMSS>-<n>"
    // (local time, first free n; an existing file is never replaced), so
    // the names never run out. Returns the new path, or an empty text (with
    // an error line) when the system refused the rename.
    static std::string MoveAside();

    // Deletes what killed saves left behind (their temporary files, see
    // platform::AtomicFile) in the data folder. Returns how many.
    static int RemoveStaleTemporaries();

    // Logs "Save refused: <reason>" as an error and counts it as a failed save.
    static void RefuseSave(const std::string& reason);
    // Saves that did not reach the disk in this process (write failures and
    // refusals), so a run can report that progress was not kept.
    static int FailedSaveCount();
    static void ResetFailedSaveCount();

    // Whether saves are flushed to the disk before the rename (default true).
    // Turning it off keeps the replacement atomic but not durable across a
    // power cut; for benchmarks only.
    static void SetFlushToDisk(bool flush);
};

}  // namespace game
