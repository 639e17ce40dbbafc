#include "game/core/SaveLoadData.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataPath.h"

namespace game {

namespace {
bool gFlushToDisk = true;
}

std::string SaveLoadData::FilePath() { return platform::DataPath::PersistentDataPath() + "/" + fileName; }

bool SaveLoadData::FileCheck() {
    std::error_code ec;
    return std::filesystem::exists(FilePath(), ec);
}

void SaveLoadData::SetFlushToDisk(bool flush) { gFlushToDisk = flush; }

bool SaveLoadData::SaveData(const GameData& data) {
    auto bytes = data.Serialize();
    if (!bytes) {
        platform::Log::Error("Save failed: " + bytes.ErrorText());
        return false;
    }
    platform::AtomicWriteOptions options;
    options.flush = gFlushToDisk;
    auto written = platform::AtomicFile::Write(FilePath(), std::span<const std::uint8_t>(*bytes), options);
    if (!written) {
        platform::Log::Error("Save failed: " + written.ErrorText());
        return false;
    }
    return true;
}

std::shared_ptr<GameData> SaveLoadData::LoadData(SaveFileStatus* status) {
    auto set = [&](SaveFileStatus s) {
        if (status) *status = s;
    };
    if (!FileCheck()) {
        platform::Log::Error("No File Found");
        set(SaveFileStatus::Missing);
        return nullptr;
    }
    auto bytes = platform::ReadFile(FilePath(), kMaxFileBytes);
    if (!bytes) {
        platform::Log::Error("Save file " + FilePath() + " cannot be read: " + bytes.ErrorText());
        set(SaveFileStatus::Damaged);
        return nullptr;
    }
    auto data = GameData::Deserialize(*bytes);
    if (!data) {
        platform::Log::Error("Save file " + FilePath() + " cannot be decoded: " + data.ErrorText());
        set(SaveFileStatus::Damaged);
        return nullptr;
    }
    set(SaveFileStatus::Loaded);
    return std::make_shared<GameData>(std::move(*data));
}

void SaveLoadData::RemoveData() {
    if (!FileCheck()) {
        platform::Log::Error("No File Found");
        return;
    }
    std::error_code ec;
    std::filesystem::remove(FilePath(), ec);
    if (ec) {
        platform::Log::Error("Cannot delete " + FilePath() + ": " + ec.message());
        return;
    }
    platform::Prefs::DeleteAll();
}

std::string SaveLoadData::MoveAside() {
    const std::string path = FilePath();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(path, target, ec);
        if (ec) break;
        return target;
    }
    platform::Log::Error("Cannot move the damaged save file " + path + " aside" + (ec ? ": " + ec.message() : ""));
    return {};
}

}  // namespace game
