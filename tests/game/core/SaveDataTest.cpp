// The save record and its file: first run, reload, coins, removal, the file
// layout, and damaged or unwritable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "game/core/DataManager.h"
#include "game/core/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BinaryReader.h"
#include "platform/storage/BinaryWriter.h"
#include "platform/storage/DataPath.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;
using game::DataManager;
using game::GameData;
using game::SaveLoadData;

namespace {

const char* kDataScene = R"({"objects": [{"name": "Data", "components": [{"type": "DataManager"}]}]})";

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

GameData FileRecord() {
    auto data = SaveLoadData::LoadData();
    EXPECT_TRUE(data) << "the save file should decode";
    return data ? *data : GameData{};
}

// Ends the "run": the kept data manager goes away as it would at app exit.
void EndRun() {
    if (auto dm = DataManager::Instance()) DestroyImmediate(&dm->GetSceneObject());
}

std::vector<std::string> DamagedCopies() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(DataPath::PersistentDataPath()))
        if (e.path().filename().string().rfind("Tavrel.Data.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
}

class SaveData : public ::testing::Test {
protected:
    DataManager& Create() {
        world.Load(kDataScene);
        return *DataManager::Instance();
    }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(SaveData, FirstRunWritesTheDefaultRecordAndTheNextRunReadsTheSameValues) {
    EXPECT_FALSE(SaveLoadData::FileCheck());
    DataManager& first = Create();
    EXPECT_TRUE(world.log().Has("Default"));
    EXPECT_FALSE(world.log().Has("Load From file"));
    ASSERT_TRUE(SaveLoadData::FileCheck());
    EXPECT_EQ(SaveLoadData::FilePath(), world.dataDir() + "/Tavrel.Data");
    EXPECT_TRUE(first.Data->SameValues(GameData{}));
    EXPECT_EQ(first.GetCoins(), 0);
    EXPECT_FALSE(first.Data->TaskGenerateFirstTime);

    EndRun();
    world.log().Clear();
    DataManager& second = Create();
    EXPECT_TRUE(world.log().Has("Load From file"));
    EXPECT_FALSE(world.log().Has("Default"));
    EXPECT_TRUE(second.Data->SameValues(GameData{}));
}

TEST_F(SaveData, TheFileHoldsEveryMemberByNameTypeAndOrder) {
    DataManager& dm = Create();
    dm.Data->Activity = 3;
    dm.Data->SceneIndex = 2;
    dm.Data->UnlockActivity = 4;
    dm.Data->m_PlayerData->PlayerCoins = 250;
    dm.Data->TaskGenerateFirstTime = true;
    dm.Save();

    auto record = BinaryReader::Read(FileBytes(SaveLoadData::FilePath()));
    ASSERT_TRUE(record) << record.ErrorText();
    EXPECT_EQ(record->typeName, "GameData");
    std::vector<std::pair<std::string, ValueType>> members;
    for (const auto& m : record->members) members.emplace_back(m.name, m.value.Type());
    EXPECT_EQ(members, (std::vector<std::pair<std::string, ValueType>>{{"Activity", ValueType::Int32},
                                                                       {"SceneIndex", ValueType::Int32},
                                                                       {"UnlockActivity", ValueType::Int32},
                                                                       {"m_PlayerData", ValueType::Record},
                                                                       {"TaskGenerateFirstTime", ValueType::Bool}}));
    const SerializedRecord* player = record->GetRecord("m_PlayerData");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->typeName, "PlayerData");
    EXPECT_EQ(player->GetInt32("PlayerCoins"), 250);
    EXPECT_EQ(record->GetInt32("UnlockActivity"), 4);

    EndRun();
    DataManager& next = Create();
    EXPECT_EQ(next.Data->Activity, 3);
    EXPECT_EQ(next.Data->SceneIndex, 2);
    EXPECT_EQ(next.GetCoins(), 250);
    EXPECT_TRUE(next.Data->TaskGenerateFirstTime);
}

TEST_F(SaveData, SpendingThirtyOfAHundredCoinsShowsAndSavesSeventy) {
    DataManager& dm = Create();
    dm.Data->m_PlayerData->PlayerCoins = 100;
    dm.Save();
    Text& text = SceneObject::Create("Balance").AddComponent<Text>();
    dm.SetCoins(-30, &text);
    EXPECT_EQ(dm.GetCoins(), 70);
    EXPECT_EQ(text.GetText(), "70");
    EXPECT_EQ(FileRecord().m_PlayerData->PlayerCoins, 70);
    // Without a text element only the balance changes.
    dm.SetCoins(5, nullptr);
    EXPECT_EQ(FileRecord().m_PlayerData->PlayerCoins, 75);
}

TEST_F(SaveData, SaveAndLoadReplacesTheRecordWithAnEqualCopy) {
    DataManager& dm = Create();
    dm.Data->Activity = 1;
    const std::shared_ptr<GameData> before = dm.Data;
    dm.SaveAndLoad();
    EXPECT_NE(dm.Data.get(), before.get());
    EXPECT_NE(dm.Data->m_PlayerData.get(), before->m_PlayerData.get());
    EXPECT_TRUE(dm.Data->SameValues(*before));
}

TEST_F(SaveData, ASecondDataManagerInALaterSceneRemovesItselfAndTheFirstKeepsItsData) {
    DataManager& first = Create();
    first.Data->Activity = 6;
    world.Load(kDataScene, "Later");
    world.Frame();
    const auto managers = FindAll<DataManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first);
    EXPECT_EQ(DataManager::Instance().Get(), &first);
    EXPECT_EQ(first.Data->Activity, 6) << "the newcomer must not reload the record";
    EXPECT_EQ(first.GetSceneObject().GetScene(), &world.engine().KeptScene());
}

TEST_F(SaveData, RemoveDataDeletesTheFileAndEveryPreference) {
    Create();
    Prefs::SetInt("1stTutorial", 1);
    Prefs::SetString("ZebRetention", "x");
    SaveLoadData::RemoveData();
    EXPECT_FALSE(SaveLoadData::FileCheck());
    EXPECT_FALSE(Prefs::HasKey("1stTutorial"));
    EXPECT_FALSE(Prefs::HasKey("ZebRetention"));

    // Without a file nothing is touched.
    Prefs::SetInt("Mode", 2);
    SaveLoadData::RemoveData();
    EXPECT_TRUE(world.log().Has("No File Found"));
    EXPECT_EQ(Prefs::GetInt("Mode"), 2);

    EndRun();
    world.log().Clear();
    Create();
    EXPECT_TRUE(world.log().Has("Default"));
    EXPECT_TRUE(SaveLoadData::FileCheck());
}

TEST_F(SaveData, LoadWithTheFileGoneKeepsTheRecordInMemory) {
    DataManager& dm = Create();
    dm.Data->Activity = 4;
    std::filesystem::remove(SaveLoadData::FilePath());
    dm.Load();
    EXPECT_TRUE(world.log().Has("No File Found"));
    ASSERT_TRUE(dm.Data);
    EXPECT_EQ(dm.Data->Activity, 4);
}

TEST_F(SaveData, AFileDamagedDuringTheRunIsKeptAsideAndTheProgressInMemoryIsWrittenBack) {
    DataManager& dm = Create();
    dm.Data->Activity = 3;
    dm.Data->UnlockActivity = 3;
    const std::vector<std::uint8_t> garbage = {'T', 'V', 'S', 'R', 1, 0, 0xFF};
    WriteBytes(SaveLoadData::FilePath(), garbage);
    dm.Load();
    EXPECT_EQ(dm.Data->Activity, 3);
    EXPECT_EQ(dm.Data->UnlockActivity, 3);
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(FileBytes(copies[0]), garbage);
    EXPECT_EQ(FileRecord().Activity, 3);
    // A second damaged file gets its own copy; the first is not overwritten.
    WriteBytes(SaveLoadData::FilePath(), {1, 2, 3});
    dm.Load();
    EXPECT_EQ(DamagedCopies().size(), 2u);
    EXPECT_EQ(FileBytes(copies[0]), garbage);
}

TEST_F(SaveData, AFailedSaveKeepsTheProgressInMemoryAndTheOldFileIntact) {
    DataManager& dm = Create();
    dm.Data->Activity = 5;
    AtomicFile::SimulateCrashBeforeRenameForTesting(true);
    dm.SaveAndLoad();
    AtomicFile::SimulateCrashBeforeRenameForTesting(false);
    EXPECT_EQ(dm.Data->Activity, 5) << "an older file must not replace unsaved progress";
    EXPECT_TRUE(world.log().HasContaining("Save failed"));
    EXPECT_EQ(FileRecord().Activity, 0);
    dm.SaveAndLoad();
    EXPECT_EQ(FileRecord().Activity, 5);
}

TEST_F(SaveData, ARecordWithoutPlayerDataCountsAsNoCoins) {
    GameData data;
    data.Activity = 2;
    data.m_PlayerData.reset();
    ASSERT_TRUE(SaveLoadData::SaveData(data));
    DataManager& dm = Create();
    EXPECT_EQ(dm.Data->Activity, 2);
    EXPECT_EQ(dm.GetCoins(), 0);
    dm.SetCoins(10, nullptr);
    EXPECT_EQ(FileRecord().m_PlayerData->PlayerCoins, 10);
}

// A file that exists but cannot be decoded: logged, kept aside byte for
// byte, and replaced by a default record, so the game always has one.
struct DamagedCase {
    const char* name;
    std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& good)> make;
};

class DamagedSave : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSave, IsLoggedKeptAsideAndReplacedByADefaultRecord) {
    testsupport::TestWorld world;
    GameData good;
    good.Activity = 7;
    good.m_PlayerData->PlayerCoins = 300;
    const auto goodBytes = good.Serialize();
    ASSERT_TRUE(goodBytes);
    const std::vector<std::uint8_t> damaged = GetParam().make(*goodBytes);
    WriteBytes(SaveLoadData::FilePath(), damaged);

    world.Load(kDataScene);
    auto dm = DataManager::Instance();
    ASSERT_TRUE(dm);
    ASSERT_TRUE(dm->Data);
    EXPECT_TRUE(dm->Data->SameValues(GameData{}));
    EXPECT_GE(world.log().ErrorCount(), 1u);
    EXPECT_TRUE(world.log().HasContaining("Save file"));
    EXPECT_FALSE(world.log().Has("Load From file"));

    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(FileBytes(copies[0]), damaged) << "the damaged file must be kept unchanged";
    EXPECT_TRUE(FileRecord().SameValues(GameData{}));
    world.Frames(2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSave,
    ::testing::Values(
        DamagedCase{"Empty", [](const auto&) { return std::vector<std::uint8_t>{}; }},
        DamagedCase{"HeaderOnly", [](const auto& g) { return std::vector<std::uint8_t>(g.begin(), g.begin() + 6); }},
        DamagedCase{"CutInTheTypeName",
                    [](const auto& g) { return std::vector<std::uint8_t>(g.begin(), g.begin() + 12); }},
        DamagedCase{"CutInTheLastMembers",
                    [](const auto& g) { return std::vector<std::uint8_t>(g.begin(), g.end() - 30); }},
        DamagedCase{"LastByteMissing",
                    [](const auto& g) { return std::vector<std::uint8_t>(g.begin(), g.end() - 1); }},
        DamagedCase{"WrongMagic",
                    [](const auto& g) {
                        auto b = g;
                        b[0] = 'X';
                        return b;
                    }},
        DamagedCase{"HugeStringLength",
                    [](const auto& g) {
                        auto b = g;
                        b[6] = b[7] = b[8] = b[9] = 0xFF;
                        return b;
                    }},
        DamagedCase{"TrailingGarbage",
                    [](const auto& g) {
                        auto b = g;
                        b.push_back(0x42);
                        return b;
                    }},
        DamagedCase{"Text", [](const auto&) {
                        const std::string s = "{\"Activity\": 3}";
                        return std::vector<std::uint8_t>(s.begin(), s.end());
                    }},
        DamagedCase{"AnotherRecordType",
                    [](const auto&) {
                        BinaryWriter w;
                        w.BeginRecord("PlayerData");
                        w.Int32("PlayerCoins", 5);
                        w.EndRecord();
                        return w.Take().Value();
                    }},
        DamagedCase{"ActivityStoredAsText",
                    [](const auto&) {
                        BinaryWriter w;
                        w.BeginRecord("GameData");
                        w.String("Activity", "3");
                        w.EndRecord();
                        return w.Take().Value();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });
