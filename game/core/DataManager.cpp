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
    if (!Accessor::Register(_Instance, this)) return;
    platform::KeepAcrossLoads(GetSceneObject());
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
    }
    Data = std::make_shared<GameData>();
    SaveLoadData::SaveData(*Data);
    platform::Log::Info("Default");
}

void DataManager::RecoverDamagedFile(std::shared_ptr<GameData> replacement) {
    Data = std::move(replacement);
    const std::string aside = SaveLoadData::MoveAside();
    if (aside.empty()) {
        // The damaged file could not be kept aside; leave it in place rather
        // than overwrite it. The record lives in memory until the next save.
        return;
    }
    platform::Log::Error("The damaged save file was kept as " + aside + "; a new save file was written");
    SaveLoadData::SaveData(*Data);
}

void DataManager::Save() {
    if (!Data) Data = std::make_shared<GameData>();
    SaveLoadData::SaveData(*Data);
}

void DataManager::Load() {
    SaveFileStatus status = SaveFileStatus::Missing;
    std::shared_ptr<GameData> loaded = SaveLoadData::LoadData(&status);
    if (loaded) {
        Data = std::move(loaded);
        return;
    }
    if (status == SaveFileStatus::Damaged)
        RecoverDamagedFile(Data ? Data : std::make_shared<GameData>());
    else if (!Data)
        Data = std::make_shared<GameData>();
}

void DataManager::SaveAndLoad() {
    if (!Data) Data = std::make_shared<GameData>();
    if (!SaveLoadData::SaveData(*Data)) return;
    Load();
}

int DataManager::GetCoins() { return Data && Data->m_PlayerData ? Data->m_PlayerData->PlayerCoins : 0; }

void DataManager::SetCoins(int coins, platform::Text* text) {
    if (!Data) Data = std::make_shared<GameData>();
    if (!Data->m_PlayerData) Data->m_PlayerData = std::make_shared<PlayerData>(0);
    // Saturate rather than wrap: a wrapped balance would turn a rich player broke.
    const long long sum = static_cast<long long>(Data->m_PlayerData->PlayerCoins) + coins;
    Data->m_PlayerData->PlayerCoins = static_cast<std::int32_t>(
        std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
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
