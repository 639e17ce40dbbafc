/*
 * Checks the preferences store and the static facade over it. Most store tests write through one
 * Preferences object, let it go out of scope so that it closes, then open the same path again and
 * read, which proves the values reached the file and not just memory. Others put something
 * unusable at the path first and check what is kept, what is logged and whether the store that
 * comes back is persistent. The facade tests need a TestWorld, because Prefs works on the store of
 * whichever engine is current. The last test stays on one in-memory store and mixes reads with
 * writes and deletes.
 */
#include "platform/prefs/Preferences.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <functional>
#include <random>

#include "../storage/TestFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace platform {
namespace {

using testing_support::TestFolder;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(Preferences, ValuesSurviveCloseAndReopen) {
    TestFolder folder;
    const std::string path = folder.File("nested/Preferences.db");
    {
        auto store = Preferences::Open(path);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->SetInt("language", 4));
        EXPECT_TRUE(store->SetFloat("Volume", 0.35f));
        // The explicit length of 30 keeps the NUL and the x after it; built from the literal alone
        // the string would stop at 28 characters. The quote and the SQL text would break a store
        // that pasted values into its statements.
        EXPECT_TRUE(store->SetString("Name", std::string("O'Brien; DROP TABLE prefs;--\0x", 30)));
        EXPECT_TRUE(store->SetInt("language", 5));  // overwrite
        EXPECT_TRUE(store->SetFloat("Nan", std::nanf("")));
    }
    auto store = Preferences::Open(path);
    // The defaults passed here differ from what was stored, so a lost key cannot pass for a saved
    // one.
    EXPECT_EQ(store->GetInt("language", -1), 5);
    EXPECT_EQ(store->GetFloat("Volume", -1.0f), 0.35f);
    EXPECT_EQ(store->GetString("Name"), std::string("O'Brien; DROP TABLE prefs;--\0x", 30));
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it. The default is an ordinary
    // number, which means a NaN result must come from the file.
    EXPECT_TRUE(std::isnan(store->GetFloat("Nan", 1.0f)));
    EXPECT_EQ(store->GetInt("never set", 17), 17);
}

// Reads do not convert between types: the integer 3 is not widened to 3.0, and the string "7" is
// not parsed as a number.
TEST(Preferences, AValueReadAsAnotherTypeReadsAsTheDefault) {
    auto store = Preferences::InMemory();
    store->SetInt("i", 3);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "7");
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "def"), "def");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "def"), "def");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    // The write replaces value and type together. An integer read afterwards gives -1, neither the
    // old 3 nor a truncated 9.
    store->SetFloat("i", 9.0f);  // a key may change type
    EXPECT_EQ(store->GetFloat("i"), 9.0f);
    EXPECT_EQ(store->GetInt("i", -1), -1);
}

TEST(Preferences, DeleteOneOrAll) {
    TestFolder folder;
    const std::string path = folder.File("p.db");
    {
        auto store = Preferences::Open(path);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetString("c", "3");
        EXPECT_TRUE(store->DeleteKey("a"));
        // Deleting a key that does not exist counts as success, so callers need not test with
        // HasKey first.
        EXPECT_TRUE(store->DeleteKey("not there"));
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
    }
    auto store = Preferences::Open(path);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    // Closes this store before the path is opened again, so the next line sees what DeleteAll left
    // in the file.
    store.reset();
    EXPECT_FALSE(Preferences::Open(path)->HasKey("c"));
}

// Writes a real store at the scratch path and returns its raw bytes. The 400 values of 200
// characters come to 80,000 bytes, so the file spans many pages and leaves plenty to cut off or
// overwrite past the first 4096 bytes.
Bytes ValidDatabase(const std::string& scratch) {
    {
        auto store = Preferences::Open(scratch);
        for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // Fold the write-ahead log into the main file so it holds everything.
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    // Leaving write-ahead mode needs the database to itself, which is why the store above is
    // closed by its own block first.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return TestFolder::ReadBytes(scratch);
}

TEST(Preferences, ADamagedFileIsKeptAsideAndAFreshStoreIsUsed) {
    TestFolder scratch;
    const Bytes valid = ValidDatabase(scratch.File("valid.db"));
    ASSERT_GT(valid.size(), 8192u);
    // The fixed seed gives the same damaged bytes on every run, so a failure can be repeated.
    std::mt19937 generator(5);
    Bytes garbage(4096);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(generator());
    Bytes scrambled = valid;
    // Starting at 4096 leaves the SQLite header at the front of the file intact; the damage sits
    // in the pages behind it.
    for (std::size_t i = 4096; i < scrambled.size(); ++i) scrambled[i] = static_cast<std::uint8_t>(generator());

    // One way of spoiling the path: damage puts the bad content there, and isFolder tells the loop
    // to look for a directory rather than compare bytes.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        bool isFolder;
    };
    const Case cases[] = {
        {"random bytes", [&](const std::string& p) { TestFolder::WriteBytes(p, garbage); }, false},
        {"truncated valid database",
         [&](const std::string& p) { TestFolder::WriteBytes(p, Bytes(valid.begin(), valid.begin() + valid.size() / 2)); },
         false},
        {"truncated inside the header",
         [&](const std::string& p) { TestFolder::WriteBytes(p, Bytes(valid.begin(), valid.begin() + 50)); }, false},
        {"scrambled pages", [&](const std::string& p) { TestFolder::WriteBytes(p, scrambled); }, false},
        {"a folder in its place", [](const std::string& p) { fs::create_directories(p + "/inside"); }, true},
        {"another program's database", [](const std::string& p) {
             // This is a sound SQLite file whose prefs table has a single name column, so it is
             // the table's shape that makes it unusable as a store.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        const std::string path = folder.File("Preferences.db");
        c.damage(path);
        // Taken before the open, which moves the damaged file away. A folder has no bytes to read
        // and is checked by its contents instead.
        const Bytes before = c.isFolder ? Bytes{} : TestFolder::ReadBytes(path);
        LogCapture log;
        {
            auto store = Preferences::Open(path);
            EXPECT_TRUE(store->IsPersistent());
            EXPECT_EQ(store->GetInt("key1", -1), -1);
            EXPECT_TRUE(store->SetInt("after", 1));
        }
        EXPECT_TRUE(log.HasContaining("is damaged"));
        // The folder is new for this case, so the first number is still free.
        const std::string aside = path + ".corrupt-1";
        if (c.isFolder) {
            EXPECT_TRUE(fs::is_directory(aside + "/inside"));
        } else {
            EXPECT_EQ(TestFolder::ReadBytes(aside), before);
        }
        // A second open finds the replacement healthy and reads back what was written to it.
        EXPECT_EQ(Preferences::Open(path)->GetInt("after"), 1);
    }
}

TEST(Preferences, RepeatedDamageKeepsEveryDamagedCopy) {
    TestFolder folder;
    const std::string path = folder.File("Preferences.db");
    for (int round = 1; round <= 2; ++round) {
        // In round 2 this overwrites the fresh store that round 1 left at the path. Filling with
        // the round number lets the two copies be told apart below.
        TestFolder::WriteBytes(path, Bytes(2048, static_cast<std::uint8_t>(round)));
        // The returned store is dropped at once, so it is closed before the next round writes over
        // its file.
        Preferences::Open(path);
    }
    EXPECT_EQ(TestFolder::ReadBytes(path + ".corrupt-1"), Bytes(2048, 1));
    EXPECT_EQ(TestFolder::ReadBytes(path + ".corrupt-2"), Bytes(2048, 2));
}

TEST(Preferences, AZeroLengthFileIsAnEmptyStore) {
    TestFolder folder;
    const std::string path = folder.File("Preferences.db");
    TestFolder::WriteBytes(path, {});
    LogCapture log;
    {
        auto store = Preferences::Open(path);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->SetString("k", "v"));
    }
    // An empty file is a normal start and not damage, so nothing may be logged as an error.
    EXPECT_EQ(log.ErrorCount(), 0u);
    EXPECT_EQ(Preferences::Open(path)->GetString("k"), "v");
}

TEST(Preferences, AnUnopenableLocationFallsBackToMemory) {
    TestFolder folder;
    TestFolder::WriteBytes(folder.File("a-file"), Bytes{1, 2, 3});
    LogCapture log;
    auto store = Preferences::Open(folder.File("a-file/Preferences.db"));  // parent is a file
    EXPECT_FALSE(store->IsPersistent());
    // One failed open gives exactly one error, and the fallback store still takes writes for the
    // rest of the run.
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasContaining("in-memory store"));
    EXPECT_TRUE(store->SetInt("x", 3));
    EXPECT_EQ(store->GetInt("x"), 3);
    EXPECT_EQ(TestFolder::ReadBytes(folder.File("a-file")), (Bytes{1, 2, 3}));
}

// SQLite would block opening a named pipe; none may stand in for the store or its companions.
TEST(Preferences, NamedPipesAtTheStoreOrItsCompanionFilesDoNotBlockTheOpen) {
    // The empty suffix puts the pipe at the store file itself; the others put it where SQLite
    // keeps its companion files.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(std::string("pipe at Preferences.db") + suffix);
        TestFolder folder;
        const std::string path = folder.File("Preferences.db");
        const std::string pipe = path + suffix;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        LogCapture log;
        // Opening on another thread turns a blocked open into a timeout that can be reported.
        auto opening = std::async(std::launch::async, [&] { return Preferences::Open(path); });
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the store blocked";
            // Opening the write end releases a reader stuck on the pipe. Without it get() below
            // would wait for good. O_NONBLOCK makes this open fail at once when nobody is reading,
            // so the cleanup cannot block either.
            for (const std::string& p : {path, path + suffix}) {
                const int writer = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
        }
        auto store = opening.get();
        EXPECT_TRUE(store->SetInt("k", 1)) << "the run goes on with a store either way";
        if (std::string(suffix).empty()) {
            // The store file itself: kept aside like any other damage.
            EXPECT_TRUE(store->IsPersistent());
            EXPECT_TRUE(fs::is_fifo(path + ".corrupt-1"));
        } else {
            EXPECT_FALSE(store->IsPersistent());
            EXPECT_TRUE(log.HasContaining("named pipe"));
            EXPECT_TRUE(log.HasContaining("in-memory store"));
            EXPECT_TRUE(fs::is_fifo(pipe)) << "left where it was";
        }
    }
}

TEST(Prefs, TheFacadeUsesTheOpenedStore) {
    testsupport::TestWorld world;
    TestFolder folder;
    const std::string path = folder.File("Preferences.db");
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("ZebAdsCount", 3);
    Prefs::SetString("greeting", "hi");
    // Opening again replaces the current store, so the values read below come from the file.
    ASSERT_TRUE(Prefs::Open(path));  // reopen
    EXPECT_EQ(Prefs::GetInt("ZebAdsCount"), 3);
    EXPECT_EQ(Prefs::GetFloat("ZebAdsCount", 0.5f), 0.5f);
    EXPECT_TRUE(Prefs::HasKey("greeting"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("greeting"));
    Prefs::Use(Preferences::InMemory());
    EXPECT_FALSE(Prefs::Current().IsPersistent());
    // Passing null leaves the facade without a store, and reads then throw where an open store
    // would return the default.
    Prefs::Use(nullptr);
    EXPECT_THROW(Prefs::GetInt("ZebAdsCount"), std::logic_error) << "a closed store is an error, not a default";
}

// Constructing a world makes its engine current, and destroying it hands the facade back to the
// one before. The 9 written inside the block must therefore not replace the 4.
TEST(Prefs, EachEngineHasItsOwnStore) {
    testsupport::TestWorld a;
    Prefs::SetInt("level", 4);
    {
        testsupport::TestWorld b;  // current while it lives, with its own data folder
        EXPECT_FALSE(Prefs::HasKey("level"));
        Prefs::SetInt("level", 9);
        EXPECT_EQ(b.engine().Service<PrefsService>().Store().GetInt("level"), 9);
    }
    EXPECT_EQ(Prefs::GetInt("level"), 4);
}

}  // namespace
}  // namespace platform

// Integer reads are served from memory after the first; every kind of write
// and delete must keep that view true.
TEST(PreferencesCache, ReadsFollowEveryKindOfChange) {
    auto store = platform::Preferences::InMemory();
    // Reading the missing key first matters: a remembered "not there" must give way to the SetInt
    // that follows.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->SetInt("k", 3);
    EXPECT_EQ(store->GetInt("k", -1), 3);
    store->SetFloat("k", 2.5f);
    EXPECT_EQ(store->GetInt("k", -1), -1) << "a float under the key reads as the default";
    store->SetInt("k", 4);
    store->SetString("k", "text");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->SetInt("k", 5);
    EXPECT_EQ(store->GetInt("k", -1), 5);
    store->DeleteKey("k");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    EXPECT_EQ(store->GetInt("a"), 1);
    // At this point a has been read and b has not, so clearing is checked for both. The default of
    // 9 matches neither stored value.
    store->DeleteAll();
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_EQ(store->GetInt("b", 9), 9);
}
