/*
 * Loads the save record when the first manager wakes and routes each save through SaveNow, which
 * refuses to write while a hold in hold_ cannot be lifted. The hold protects a file that this run
 * could not read or could not move aside; play goes on with the record in memory. Load and
 * TryLiftHold examine the file again and can change or clear the hold. SaveAndLoad, also used by
 * SetCoins, swaps Data for a new object on success, so a pointer kept from before no longer
 * reaches the live record.
 */
#include "game/core/DataManager.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <limits>

#include "game/core/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace game {

platform::Ref<DataManager> DataManager::Instance() { return Accessor::Get(_Instance); }

void DataManager::Awake() {
    // A manager that is not the registered one must stop here, before it touches the save file or
    // is kept across loads.
    if (!Accessor::Register(_Instance, this)) return;
    platform::KeepAcrossLoads(GetSceneObject());
    // Only one manager writes the save, and it has not started yet: what
    // temporary files are left come from runs that were killed mid-save.
    if (const int stale = SaveLoadData::RemoveStaleTemporaries(); stale > 0) {
        platform::Log::Info("Removed " + std::to_string(stale) + " unfinished save file(s) of an interrupted run");
    }
    if (SaveLoadData::FileCheck()) {
        SaveFileStatus status = SaveFileStatus::Missing;
        Data = SaveLoadData::LoadData(&status);
        if (Data) {
            platform::Log::Info("Load From file");
            return;
        }
        if (status == SaveFileStatus::Damaged) {
            RecoverDamagedFile(std::make_shared<GameData>());
            platform::Log::Info("Default");
            return;
        }
        if (status == SaveFileStatus::Unreadable) {
            Data = std::make_shared<GameData>();
            HoldBackUnreadable();
            return;
        }
    }
    // Reached when no file exists, or when it vanished between the check and the load; the default
    // record is written at once.
    Data = std::make_shared<GameData>();
    SaveNow();
    platform::Log::Info("Default");
}

void DataManager::HoldBackUnreadable() {
    hold_ = Hold::Unreadable;
    platform::Log::Error("Playing on a default record; the save file " + SaveLoadData::FilePath() +
                         " is left as it is and will not be saved over");
}

void DataManager::RecoverDamagedFile(std::shared_ptr<GameData> replacement) {
    Data = std::move(replacement);
    const std::string aside = SaveLoadData::MoveAside();
    if (aside.empty()) {
        // Saving now would destroy the damaged file, the only copy of
        // whatever it still holds. The record lives in memory meanwhile.
        hold_ = Hold::CannotMoveAside;
        platform::Log::Error("The damaged save file stays where it is; saves are refused until it can be moved aside");
        return;
    }
    // Cleared before saving, so that SaveNow writes straight away instead of inspecting the file
    // again.
    hold_ = Hold::None;
    platform::Log::Error("The damaged save file was kept as " + aside + "; a new save file was written");
    SaveNow();
}

// Decides from the file's current state, not from the reason the hold was set: a file that was
// unreadable and now proves damaged is moved aside, and one that is gone lifts the hold.
bool DataManager::TryLiftHold() {
    SaveFileStatus status = SaveFileStatus::Missing;
    SaveLoadData::Inspect(status);
    switch (status) {
        case SaveFileStatus::Missing: hold_ = Hold::None; return true;
        case SaveFileStatus::Damaged: {
            const std::string aside = SaveLoadData::MoveAside();
            if (aside.empty()) {
                hold_ = Hold::CannotMoveAside;
                return false;
            }
            platform::Log::Error("The damaged save file was kept as " + aside);
            hold_ = Hold::None;
            return true;
        }
        case SaveFileStatus::Unreadable: hold_ = Hold::Unreadable; return false;
        // A readable record is there now, which this run never loaded: still
        // not ours to overwrite (Load() takes it up).
        case SaveFileStatus::Loaded: return false;
    }
    return false;
}

bool DataManager::SaveNow() {
    // The file is looked at again only while a hold is set; an ordinary save goes directly to
    // SaveData.
    if (hold_ != Hold::None && !TryLiftHold()) {
        SaveLoadData::RefuseSave(hold_ == Hold::Unreadable
                                     ? "the save file " + SaveLoadData::FilePath() + " cannot be read and is kept as it is"
                                     : "the damaged save file " + SaveLoadData::FilePath() + " cannot be moved aside");
        return false;
    }
    return SaveLoadData::SaveData(*Data);
}

void DataManager::Save() {
    if (!Data) Data = std::make_shared<GameData>();
    SaveNow();
}

void DataManager::Load() {
    SaveFileStatus status = SaveFileStatus::Missing;
    std::shared_ptr<GameData> loaded = SaveLoadData::LoadData(&status);
    switch (status) {
        case SaveFileStatus::Loaded:
            Data = std::move(loaded);
            hold_ = Hold::None;
            return;
        // The record in memory is passed on, so the progress of this run survives a damaged file.
        case SaveFileStatus::Damaged: RecoverDamagedFile(Data ? Data : std::make_shared<GameData>()); return;
        case SaveFileStatus::Unreadable:
            if (!Data) Data = std::make_shared<GameData>();
            // An existing unreadable hold is not announced again, which keeps repeated loads from
            // repeating the error.
            if (hold_ != Hold::Unreadable) HoldBackUnreadable();
            return;
        case SaveFileStatus::Missing:
            // Nothing left that a save could destroy.
            hold_ = Hold::None;
            if (!Data) Data = std::make_shared<GameData>();
            return;
    }
}

void DataManager::SaveAndLoad() {
    if (!Data) Data = std::make_shared<GameData>();
    if (!SaveNow()) return;
    Load();
}

// 0 stands for a missing record or missing player data as well as for an empty balance.
int DataManager::GetCoins() { return Data && Data->m_PlayerData ? Data->m_PlayerData->PlayerCoins : 0; }

void DataManager::SetCoins(int coins, platform::Text* text) {
    if (!Data) Data = std::make_shared<GameData>();
    if (!Data->m_PlayerData) Data->m_PlayerData = std::make_shared<PlayerData>(0);
    // Saturate rather than wrap: a wrapped balance would turn a rich player broke.
    const long long sum = static_cast<long long>(Data->m_PlayerData->PlayerCoins) + coins;
    // The sum is taken in long long because a 32-bit one could overflow before the clamp sees it:
    // 2147483600 plus 100 gives 2147483700, stored as 2147483647.
    Data->m_PlayerData->PlayerCoins = static_cast<std::int32_t>(
        std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // Shown before the save, so the text follows the record in memory even when the save is
    // refused.
    if (text) text->SetText(std::to_string(Data->m_PlayerData->PlayerCoins));
    SaveAndLoad();
}

void DataManager::Describe(platform::TypeBuilder<DataManager>& t) {
    t.Method("Save", &DataManager::Save);
    t.Method("Load", &DataManager::Load);
    t.Method("SaveAndLoad", &DataManager::SaveAndLoad);
    t.Method("SetCoins", &DataManager::SetCoins);
}

}  // namespace game

using game::DataManager;
TAVREL_REGISTER_COMPONENT(DataManager)
