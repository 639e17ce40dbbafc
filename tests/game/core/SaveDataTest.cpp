// The save record and its file: first run, reload, coins, removal, the file
// layout, and damaged or unwritable files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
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

// A scene with one object that carries a DataManager. Loading it sets off the manager's own
// start-up load, so the tests reach the first-run, reload and damage paths just by loading this
// text.
const char* kDataScene = R"({"objects": [{"name": "Data", "components": [{"type": "DataManager"}]}]})";

// A missing or unopenable file gives an empty vector, not an error. Comparing the result with
// non-empty bytes therefore also proves that the file is there and readable.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes straight to the final name, past SaveLoadData and AtomicFile, so a test can put any bytes
// there. The stream closes on return, and the next reader sees all that was written.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Decodes the file itself, so a check made through it shows what reached the disk and not what the
// manager holds in memory. If decoding fails the test is marked failed but goes on with a default
// record, whose m_PlayerData callers can still dereference.
GameData FileRecord() {
    auto data = SaveLoadData::LoadData();
    EXPECT_TRUE(data) << "the save file should decode";
    return data ? *data : GameData{};
}

// Ends the "run": the kept data manager goes away as it would at app exit.
void EndRun() {
    // The manager lives in the kept scene and outlasts a scene load. Without this step the next
    // Create() would hand back the old manager with its old record, and nothing would be read from
    // the file.
    if (auto dm = DataManager::Instance()) DestroyImmediate(&dm->GetSceneObject());
}

// Returns full paths, ready for FileBytes. Directory order is unspecified, so an index into the
// result has a definite meaning only when there is one entry.
std::vector<std::string> DamagedCopies() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(DataPath::PersistentDataPath()))
        if (e.path().filename().string().rfind("Tavrel.Data.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
}

class SaveData : public ::testing::Test {
protected:
    // Returns whatever Instance() holds after the load. While an earlier manager is still alive
    // that is the earlier one, so call EndRun() first when a test needs a new start.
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
    // The first start logged "Default". Left in the log, it would fail the check below that the
    // second start did not take that path.
    world.log().Clear();
    DataManager& second = Create();
    EXPECT_TRUE(world.log().Has("Load From file"));
    EXPECT_FALSE(world.log().Has("Default"));
    EXPECT_TRUE(second.Data->SameValues(GameData{}));
}

TEST_F(SaveData, TheFileHoldsEveryMemberByNameTypeAndOrder) {
    DataManager& dm = Create();
    // The three integers differ from each other and from the default, so two members swapped on
    // writing or reading would show up after the reload.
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
    // The vectors compare element by element, so renaming, retyping, reordering, adding or
    // dropping a member of GameData fails here. That makes this the place to notice a change of
    // file layout.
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
    // The first argument is a change, not a new balance: 100 + (-30) = 70. SetCoins also saves by
    // itself, which is why the file is checked with no Save() call in between; the later call
    // gives 70 + 5 = 75.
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
    // Holding the old record keeps its memory in use. If it were freed, the new record could land
    // at the same address and the pointer comparisons below would prove nothing.
    const std::shared_ptr<GameData> before = dm.Data;
    dm.SaveAndLoad();
    EXPECT_NE(dm.Data.get(), before.get());
    // The nested record must be new as well; a shallow copy would leave both records sharing one
    // set of coins.
    EXPECT_NE(dm.Data->m_PlayerData.get(), before->m_PlayerData.get());
    EXPECT_TRUE(dm.Data->SameValues(*before));
}

TEST_F(SaveData, ASecondDataManagerInALaterSceneRemovesItselfAndTheFirstKeepsItsData) {
    DataManager& first = Create();
    // This value is set in memory only, while the file still says 0. If the second manager
    // reloaded the record, the 6 would be lost and the last value check would catch it.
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
    // The file's existence gates the whole removal: with it gone the call logs and leaves the
    // preferences alone, so "Mode" keeps its 2.
    SaveLoadData::RemoveData();
    EXPECT_TRUE(world.log().Has("No File Found"));
    EXPECT_EQ(Prefs::GetInt("Mode"), 2);

    // Deleting the file does not end the manager made at the top of the test. It has to go before
    // a new one can start and take the first-run path again.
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
    // With a record already in memory, a file that cannot be decoded loses to that record: the bad
    // bytes are moved aside and Activity 3 is written out. At start-up there is no such record,
    // and a default one is used instead.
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
    // The path in copies[0] was taken before the second load, so this reads the first copy by its
    // own name and would show if the second had landed on top of it.
    EXPECT_EQ(FileBytes(copies[0]), garbage);
}

TEST_F(SaveData, AFailedSaveKeepsTheProgressInMemoryAndTheOldFileIntact) {
    DataManager& dm = Create();
    dm.Data->Activity = 5;
    SaveLoadData::ResetFailedSaveCount();
    // From here a save stops after its temporary file is written and before the rename. The final
    // name keeps the previous complete file, here the default record from the first run.
    AtomicFile::SimulateCrashBeforeRenameForTesting(true);
    dm.SaveAndLoad();
    AtomicFile::SimulateCrashBeforeRenameForTesting(false);
    // SaveAndLoad has to skip its load half when the save half fails. Loading anyway would bring
    // back Activity 0 from the old file and wipe the 5 that exists only in memory.
    EXPECT_EQ(dm.Data->Activity, 5) << "an older file must not replace unsaved progress";
    EXPECT_TRUE(world.log().HasContaining("Save failed"));
    EXPECT_EQ(SaveLoadData::FailedSaveCount(), 1) << "the run can tell that a save did not reach the disk";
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
    // With no player data the balance counts as 0, so adding 10 has to supply a PlayerData and
    // save 0 + 10 = 10, not dereference null.
    dm.SetCoins(10, nullptr);
    EXPECT_EQ(FileRecord().m_PlayerData->PlayerCoins, 10);
}

// A file that exists but cannot be decoded: logged, kept aside byte for
// byte, and replaced by a default record, so the game always has one.
struct DamagedCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // characters that gtest accepts in names.
    const char* name;
    // Receives the bytes of a valid record and returns the damaged file. Some cases cut or edit
    // those bytes, others ignore them and build their own.
    std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& good)> make;
};

class DamagedSave : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSave, IsLoggedKeptAsideAndReplacedByADefaultRecord) {
    testsupport::TestWorld world;
    GameData good;
    // Values unlike the defaults, so a reader that salvaged part of a cut file would leave a 7 or
    // a 300 behind and fail the comparison with GameData{}.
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
                        // As a 32-bit number these four bytes are 4294967295 unsigned or -1
                        // signed, either way no length that this small file could hold. The load
                        // must end as an ordinary decoding failure.
                        b[6] = b[7] = b[8] = b[9] = 0xFF;
                        return b;
                    }},
        DamagedCase{"TrailingGarbage",
                    [](const auto& g) {
                        auto b = g;
                        // The record before this byte is complete and valid. Leftover bytes still
                        // make the whole file count as damaged, so Activity 7 is not used.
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
                        // This file is well formed, but its outer record is not a GameData.
                        // Decoding the bytes is thus not enough; the type name has to match too.
                        w.Int32("PlayerCoins", 5);
                        w.EndRecord();
                        return w.Take().Value();
                    }},
        DamagedCase{"ActivityStoredAsText",
                    [](const auto&) {
                        BinaryWriter w;
                        w.BeginRecord("GameData");
                        // The type name is right and the text reads as a number, yet it is not
                        // converted: a member of the wrong type rejects the record, and Activity
                        // ends as 0, not 3.
                        w.String("Activity", "3");
                        w.EndRecord();
                        return w.Take().Value();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Returns bare names, so callers add the folder before reading a file. It lists the persistent
// data path in force at the time of the call, which one test changes midway.
std::vector<std::string> EntriesMatching(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(DataPath::PersistentDataPath()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

const std::vector<std::uint8_t> kGarbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};

}  // namespace

// A save file that is there but cannot be read may hold good progress: the
// run says so, plays on a default record and never saves over it.
struct UnreadableCase {
    const char* name;
    bool needsNonRoot;  // permission bits do not stop root
    // Puts the obstacle at the save path before the scene loads. It returns void because gtest's
    // ASSERT macros may only be used in functions that return nothing.
    std::function<void(const std::string& path)> make;
    // Checks that the obstacle came through the run unchanged, then makes it readable or removes
    // it.
    std::function<void(const std::string& path)> undo;
};

class UnreadableSave : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableSave, IsLeftAloneAndSavesAreRefusedUntilItIsGone) {
    if (GetParam().needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions; the other cases cover an unreadable file";
    testsupport::TestWorld world;
    const std::string path = SaveLoadData::FilePath();
    GetParam().make(path);
    // The count outlives a single manager, so it is cleared to let the exact number below cover
    // this test alone.
    SaveLoadData::ResetFailedSaveCount();

    world.Load(kDataScene);
    auto dm = DataManager::Instance();
    ASSERT_TRUE(dm && dm->Data);
    EXPECT_TRUE(dm->Data->SameValues(GameData{}));
    EXPECT_TRUE(world.log().HasContaining("cannot be read"));
    EXPECT_TRUE(world.log().HasContaining("will not be saved over"));
    EXPECT_TRUE(dm->SavesHeldBack());

    dm->Data->Activity = 2;
    dm->SetCoins(10, nullptr);
    dm->Save();
    EXPECT_TRUE(world.log().HasContaining("Save refused"));
    // Two refusals: SetCoins saves on its own, and the explicit Save() is the second. Setting
    // Activity directly does not save.
    EXPECT_EQ(SaveLoadData::FailedSaveCount(), 2);
    EXPECT_EQ(dm->Data->Activity, 2) << "play goes on with the record in memory";
    EXPECT_EQ(dm->GetCoins(), 10);
    EXPECT_TRUE(EntriesMatching("Tavrel.Data.damaged-").empty()) << "an unreadable file is not damaged";
    EXPECT_TRUE(EntriesMatching("Tavrel.Data.tmp-").empty());

    GetParam().undo(path);
    // symlink_status looks at the entry itself and does not follow a link. After undo only the
    // permission case still has something here; the other cases have removed theirs.
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
        // Readable again: still progress this run never loaded.
        EXPECT_EQ(FileBytes(path), kGarbage);
    }
    std::filesystem::remove(path);
    // The hold is checked again at each save, not fixed at start-up. With the path free, this save
    // goes through and writes the Activity 2 and 10 coins kept in memory meanwhile.
    dm->Save();
    EXPECT_FALSE(dm->SavesHeldBack());
    EXPECT_EQ(FileRecord().Activity, 2);
    EXPECT_EQ(FileRecord().m_PlayerData->PlayerCoins, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSave,
    ::testing::Values(
        UnreadableCase{"PermissionDenied", true,
                       [](const std::string& p) {
                           WriteBytes(p, kGarbage);
                           ASSERT_EQ(::chmod(p.c_str(), 0), 0);
                       },
                       [](const std::string& p) {
                           ::chmod(p.c_str(), 0600);
                           EXPECT_EQ(FileBytes(p), kGarbage);
                       }},
        UnreadableCase{"Folder", false,
                       [](const std::string& p) {
                           std::filesystem::create_directory(p);
                           // A file inside lets undo show that the folder was neither emptied nor
                           // replaced.
                           WriteBytes(p + "/inside", kGarbage);
                       },
                       [](const std::string& p) {
                           EXPECT_EQ(FileBytes(p + "/inside"), kGarbage) << "the folder is untouched";
                           std::filesystem::remove_all(p);
                       }},
        UnreadableCase{"NamedPipe", false, [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                       [](const std::string& p) {
                           // Opening a pipe for reading normally waits for a writer, and there is
                           // none. Getting this far also shows that the load and both saves
                           // returned without waiting.
                           EXPECT_TRUE(std::filesystem::is_fifo(p));
                           std::filesystem::remove(p);
                       }},
        UnreadableCase{"LinkLoop", false, [](const std::string& p) { std::filesystem::create_symlink(p, p); },
                       [](const std::string& p) {
                           EXPECT_TRUE(std::filesystem::is_symlink(p));
                           std::filesystem::remove(p);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged file that the system will not let us rename stays where it is,
// and no save replaces it until it could be moved aside.
TEST(DamagedSaveThatCannotMoveAside, IsNeverSavedOver) {
    testsupport::TestWorld world;
    // Rename refusals that hold for root too: the aside name is longer than
    // a path may be, while the save file and its temporary file still fit.
    const std::size_t tempPart = std::string(".tmp-XXXXXX").size();
    std::string folder = world.dataDir();
    // The suffix has 11 characters and "/Tavrel.Data" has 12, so the folder gets 4095 - 11 - 12 =
    // 4072. The temporary name then comes to exactly 4095, while an aside name such as ".damaged-"
    // plus a 15-character time stamp and "-1" adds 26 and reaches 4110, past the Linux limit.
    const std::size_t wanted = 4095 - tempPart - std::string("/Tavrel.Data").size();
    while (folder.size() < wanted) folder += "/" + std::string(std::min<std::size_t>(200, wanted - folder.size() - 1), 'd');
    // Each round of the loop adds a slash and at most 200 letters, which keeps every folder name
    // under the usual limit of 255 bytes for one path component.
    ASSERT_EQ(folder.size(), wanted);
    DataPath::SetPersistentDataPath(folder);
    ASSERT_TRUE(std::filesystem::is_directory(DataPath::PersistentDataPath()));
    const std::string path = SaveLoadData::FilePath();
    WriteBytes(path, kGarbage);
    // WriteBytes reports no failure, so reading back confirms that the save path itself, 4084
    // characters long, is usable and that only the aside name is too long.
    ASSERT_EQ(FileBytes(path), kGarbage);
    SaveLoadData::ResetFailedSaveCount();

    world.Load(kDataScene);
    auto dm = DataManager::Instance();
    ASSERT_TRUE(dm && dm->Data);
    EXPECT_TRUE(world.log().HasContaining("cannot be decoded"));
    EXPECT_TRUE(world.log().HasContaining("Cannot move the damaged save file"));
    EXPECT_TRUE(dm->SavesHeldBack());
    dm->Data->Activity = 4;
    dm->SaveAndLoad();
    dm->Save();
    // SaveAndLoad and Save are refused once each. The refused SaveAndLoad must not load either, or
    // the Activity 4 in memory would be lost.
    EXPECT_EQ(SaveLoadData::FailedSaveCount(), 2);
    EXPECT_TRUE(world.log().HasContaining("Save refused"));
    EXPECT_EQ(FileBytes(path), kGarbage) << "the damaged file must not be overwritten";
    EXPECT_EQ(dm->Data->Activity, 4);
    EXPECT_TRUE(EntriesMatching("Tavrel.Data.tmp-").empty());

    // Once it can be moved aside, the next save does so and goes ahead.
    const std::string shorter = world.dataDir() + "/short";
    std::filesystem::create_directories(shorter);
    // Only the location changes and the bytes stay damaged. The next save therefore still has to
    // move the file aside first, and now the longer name fits.
    std::filesystem::rename(path, shorter + "/Tavrel.Data");
    DataPath::SetPersistentDataPath(shorter);
    dm->Save();
    EXPECT_FALSE(dm->SavesHeldBack());
    const auto copies = EntriesMatching("Tavrel.Data.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(FileBytes(shorter + "/" + copies[0]), kGarbage);
    EXPECT_EQ(FileRecord().Activity, 4);
}

TEST(DamagedSaveThatCannotMoveAside, ReadOnlyFolderHoldsSavesBackToo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root renames in read-only folders; the path-length case covers a refusal";
    testsupport::TestWorld world;
    const std::string path = SaveLoadData::FilePath();
    WriteBytes(path, kGarbage);
    // Mode 0500 allows listing and reading but no change to the folder's entries. A rename needs
    // write permission on the folder, not on the file, so the damaged file can be read but not
    // moved.
    ASSERT_EQ(::chmod(world.dataDir().c_str(), 0500), 0);
    world.Load(kDataScene);
    auto dm = DataManager::Instance();
    ASSERT_TRUE(dm);
    EXPECT_TRUE(dm->SavesHeldBack());
    dm->Save();
    EXPECT_EQ(FileBytes(path), kGarbage);
    ASSERT_EQ(::chmod(world.dataDir().c_str(), 0700), 0);
    dm->Save();
    EXPECT_FALSE(dm->SavesHeldBack());
    EXPECT_EQ(EntriesMatching("Tavrel.Data.damaged-").size(), 1u);
    EXPECT_TRUE(FileRecord().SameValues(GameData{}));
}

TEST(DamagedSaveAsideNames, NeverRunOutAndNeverReplaceAKeptCopy) {
    testsupport::TestWorld world;
    const std::string path = SaveLoadData::FilePath();
    // Every name an earlier numbering had, and the first names of this second.
    for (int n = 1; n < 1000; ++n) WriteBytes(path + ".damaged-" + std::to_string(n), {static_cast<std::uint8_t>(n)});
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Takes the first three names of the current second. Should the clock tick over before the
    // load, the new copies get another stamp and the totals below still hold.
    for (int n = 1; n <= 3; ++n) WriteBytes(path + ".damaged-" + stamp + "-" + std::to_string(n), {0xEE});

    // Round 0 goes through start-up, since no manager exists yet; the later rounds reload in the
    // running one. Rounds within the same second must each find a further free number.
    for (int round = 0; round < 3; ++round) {
        WriteBytes(path, kGarbage);
        if (round == 0) {
            world.Load(kDataScene);
        } else {
            DataManager::Instance()->Load();
        }
        ASSERT_FALSE(DataManager::Instance()->SavesHeldBack());
        EXPECT_TRUE(FileRecord().SameValues(GameData{}));
    }
    const auto copies = EntriesMatching("Tavrel.Data.damaged-");
    // 999 numbered files, 3 stamped ones and 3 new copies make 1005. One overwritten file would
    // lower the total.
    EXPECT_EQ(copies.size(), 999u + 3u + 3u);
    int garbageCopies = 0;
    for (const auto& name : copies) {
        const auto bytes = FileBytes(DataPath::PersistentDataPath() + "/" + name);
        if (bytes == kGarbage) ++garbageCopies;
    }
    // The new copies are recognised by content, because their names depend on the clock.
    EXPECT_EQ(garbageCopies, 3);
    EXPECT_EQ(FileBytes(path + ".damaged-7"), std::vector<std::uint8_t>{7}) << "a kept copy is never replaced";
    EXPECT_EQ(FileBytes(path + ".damaged-" + stamp + "-1"), std::vector<std::uint8_t>{0xEE});
}

// Temporary files of saves that were killed before their rename.
TEST_F(SaveData, StartUpRemovesTheTemporaryFilesOfInterruptedSavesAndSavesStillWork) {
    const std::string path = SaveLoadData::FilePath();
    GameData earlier;
    earlier.Activity = 2;
    ASSERT_TRUE(SaveLoadData::SaveData(earlier));
    // One left under the earlier naming by a process with this process id,
    // one under the current naming, as after a kill mid-save.
    WriteBytes(path + ".tmp-" + std::to_string(::getpid()) + "-0", {1, 2});
    AtomicFile::SimulateCrashBeforeRenameForTesting(true);
    // This save leaves its temporary file behind and does not touch the final name, so the file
    // still holds Activity 2 from the completed save.
    EXPECT_FALSE(SaveLoadData::SaveData(GameData{}));
    AtomicFile::SimulateCrashBeforeRenameForTesting(false);
    WriteBytes(world.dataDir() + "/Preferences.db.tmp-Ab3dE9", {3});  // not the save's
    ASSERT_EQ(EntriesMatching("Tavrel.Data.tmp-").size(), 2u);

    DataManager& dm = Create();
    EXPECT_TRUE(world.log().HasContaining("Removed 2 unfinished save file(s)"));
    EXPECT_TRUE(EntriesMatching("Tavrel.Data.tmp-").empty());
    // The clean-up goes by the save file's own prefix; another file's temporary in the same folder
    // may belong to a write still under way.
    EXPECT_EQ(EntriesMatching("Preferences.db.tmp-").size(), 1u);
    EXPECT_EQ(dm.Data->Activity, 2) << "the last completed save is what the run starts from";
    dm.Data->Activity = 3;
    SaveLoadData::ResetFailedSaveCount();
    // Repeated saves must each turn their temporary file into the final one, leaving none behind
    // and counting no failure.
    for (int i = 0; i < 5; ++i) dm.SaveAndLoad();
    EXPECT_EQ(SaveLoadData::FailedSaveCount(), 0);
    EXPECT_EQ(FileRecord().Activity, 3);
    EXPECT_TRUE(EntriesMatching("Tavrel.Data.tmp-").empty());
}
