#pragma once
// The save file layer: path, existence check, write, read, delete.
//
// The file is the app's data folder + "/Tavrel.Data" and holds one GameData
// record stream. Writes replace the file atomically, so a crash mid-save
// leaves the previous save intact. A file that exists but cannot be decoded
// is reported as Damaged; MoveAside keeps it next to the save (never deleted)
// so it can be inspected or recovered.
#include <memory>
#include <string>

#include "game/core/GameData.h"

namespace game {

enum class SaveFileStatus { Loaded, Missing, Damaged };

class SaveLoadData {
public:
    static constexpr const char* fileName = "Tavrel.Data";
    // Save files above this size are refused as damaged (the record is ~100 bytes).
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // The data folder, a slash, then fileName.
    static std::string FilePath();
    static bool FileCheck();
    // Writes `data` whole; false (with an error line) when the disk refused it,
    // in which case the previous file is untouched.
    static bool SaveData(const GameData& data);
    // The record in the file; null when the file is missing (logs the error
    // "No File Found") or cannot be decoded (logs an error with the reason).
    // `status`, when given, tells the two apart.
    static std::shared_ptr<GameData> LoadData(SaveFileStatus* status = nullptr);
    // Deletes the file and then every stored preference; without a file
    // logs "No File Found" and touches nothing.
    static void RemoveData();

    // Renames the current save file to "<path>.damaged-<n>" with the first
    // unused n. Returns the new path, or an empty text (with an error line)
    // when the rename failed.
    static std::string MoveAside();

    // Whether saves are flushed to the disk before the rename (default true).
    // Turning it off keeps the replacement atomic but not durable across a
    // power cut; for benchmarks only.
    static void SetFlushToDisk(bool flush);
};

}  // namespace game
