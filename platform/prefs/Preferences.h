#pragma once
// A key/value store of integers, floats and texts kept in an SQLite file.
//
// Durability: every Set/Delete is its own transaction and is on the disk
// when the call returns. The database runs in WAL mode with synchronous=FULL:
// each commit is one append plus one fsync of the log, cheaper than the
// rollback journal's several fsyncs, and unlike WAL with synchronous=NORMAL
// a commit cannot be lost to a power cut afterwards.
//
// Damage: a file that is not a sound SQLite database of ours (garbage,
// truncated, not a file) is reported in the log, moved aside to
// "<path>.corrupt-<n>" (never deleted) and a fresh store is started. When no
// store can be opened at the path at all (unwritable folder), the store lives
// in memory for the run and an error line says so. Nothing here throws.
//
// Values are typed: a key read as another type than it was stored under
// reads as the default. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Preferences {
public:
    // Opens or creates the store at `path` (its folder is created too).
    static std::unique_ptr<Preferences> Open(const std::string& path);
    // A store that lives only as long as the object.
    static std::unique_ptr<Preferences> InMemory();

    // Looks at the store at `path` without changing it (no journal switch,
    // no move aside, nothing created): an empty text when it is a sound
    // store of ours, else the problem. `value` gets the integer stored under
    // `key` (nullopt when there is none). For checks from outside a run.
    static std::string Inspect(const std::string& path, std::string_view key, std::optional<int>& value);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // False when the store fell back to memory (or was made in memory).
    bool IsPersistent() const { return persistent_; }
    const std::string& Path() const { return path_; }

    int GetInt(std::string_view key, int fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0.0f);
    std::string GetString(std::string_view key, std::string_view fallback = {});
    // Each returns false (and logs) when the change could not be stored.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

private:
    enum class Kind { Int = 1, Float = 2, String = 3 };

    Preferences() = default;
    // Returns an SQLite result code; on success the statements are ready.
    int Connect(const std::string& target, std::string& detail);
    void Disconnect();
    // Steps the prepared lookup for `key`; true when a row of `kind` is current.
    bool Lookup(std::string_view key, Kind kind);
    bool Store(std::string_view key, Kind kind, int intValue, double floatValue, std::string_view text);
    bool Run(sqlite3_stmt* statement, std::string_view key, const char* action);
    void ForgetCached(std::string_view key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    // Integer reads are asked for on every ad decision; this process is the
    // store's only writer, so reads are served from memory after the first
    // (nullopt: no integer under the key).
    std::map<std::string, std::optional<int>, std::less<>> intCache_;
};

}  // namespace platform
