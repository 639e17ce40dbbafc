/*
 * Stores typed settings in a single SQLite table and caches integers in memory. Open probes the
 * file read-only, then Connect opens it for writing and prepares the statements; a damaged file is
 * moved aside and replaced once, and other failures fall back to an in-memory store. Reads go
 * through Lookup, which leaves get_ standing on its row until the caller resets it; writes and
 * deletes end in Run. A write must drop the key's cached integer first. After Disconnect the
 * statements are null, and reads then give the fallback while writes return false.
 */
#include "platform/prefs/Preferences.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/FileRead.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// `value` has no declared type, so SQLite keeps an integer, real or text as it was bound; `kind`
// records which one was meant. The primary key is what the upsert's ON CONFLICT(key) relies on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// The low byte of an extended result code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xFF is 11, SQLITE_CORRUPT. Busy, permission and disk errors are not damage, so they never
// cause a store to be moved aside.
bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Does not follow links, so a dangling link still counts as existing. A path whose status cannot
// be read counts as absent.
bool Exists(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Moves the damaged store (and its write-ahead log, which must not be
// replayed into the fresh store) to the first free "<path>.corrupt-<n>".
bool MoveAside(const std::string& path, const std::string& reason) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        // A number is used only when all three names are free, so an older kept store is not mixed
        // with this one's log. If .corrupt-1 and .corrupt-2-wal exist, the store goes to
        // .corrupt-3.
        if (Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm")) continue;
        std::error_code error;
        fs::rename(path, aside, error);
        if (error) {
            Log::Error("Preferences store " + path + " is damaged (" + reason + ") and cannot be moved aside: " +
                       error.message());
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, error);
        }
        Log::Error("Preferences store " + path + " is damaged (" + reason + "); kept it as " + aside +
                   " and started a fresh store");
        return true;
    }
    Log::Error("Preferences store " + path + " is damaged and every .corrupt name is taken");
    return false;
}

int Exec(sqlite3* db, const char* sql, std::string& detail) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is copied before it is freed. `detail` is left alone on success; sqlite3_free
    // accepts the null pointer of that case.
    if (rc != SQLITE_OK) detail = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc;
}

// Checks an existing file through a read-only connection, so that a damaged
// file is judged before anything writes to it (switching the journal mode,
// checkpointing a leftover log on close) and is kept exactly as found.
// Returns SQLITE_OK when the file is sound or cannot be probed (the
// read-write open reports that), else a damage code.
int Probe(const std::string& path, std::string& detail) {
    if (!Exists(path)) return SQLITE_OK;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Each exit after the open goes through here to close the handle, which SQLite may supply even
    // when the open fails. `detail` must be filled before the call, as the error text belongs to
    // the connection.
    auto finish = [&](int code) {
        sqlite3_close_v2(db);
        return code;
    };
    if (rc != SQLITE_OK) {
        detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return finish(IsDamage(rc) ? rc : SQLITE_OK);
    }
    sqlite3_extended_result_codes(db, 1);
    // quick_check reads every page, so truncated or scrambled files show up
    // now rather than as a failed read in the middle of the game.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        detail = sqlite3_errmsg(db);
        return finish(IsDamage(rc) ? rc : SQLITE_OK);
    }
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text != nullptr ? text : "";
    } else {
        detail = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    // Ending without a row means that the check gave no verdict, which counts as damage. A failure
    // such as a locked file does not, and is left for the read-write open to report.
    if (rc != SQLITE_ROW) return finish(IsDamage(rc) || rc == SQLITE_DONE ? SQLITE_CORRUPT : SQLITE_OK);
    // A sound file yields the single row "ok"; otherwise the first row describes a problem and
    // becomes the reason that is logged.
    if (verdict != "ok") {
        detail = "integrity check: " + verdict;
        return finish(SQLITE_CORRUPT);
    }
    // A "prefs" table of another shape is not ours to write into.
    sqlite3_stmt* shape = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &shape,
                            nullptr);
    const bool hasTable = rc == SQLITE_OK && sqlite3_step(shape) == SQLITE_ROW;
    sqlite3_finalize(shape);
    if (hasTable) {
        sqlite3_stmt* columns = nullptr;
        // Preparing is enough: SQLite resolves the column names then, so a missing one fails
        // without a row being read. A store with no such table passes, because Connect creates it.
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &columns, nullptr);
        sqlite3_finalize(columns);
        if (rc != SQLITE_OK) {
            detail = std::string("unexpected layout: ") + sqlite3_errmsg(db);
            return finish(SQLITE_CORRUPT);
        }
    }
    return finish(SQLITE_OK);
}

// Binds the key as ?1; SQLite copies it, so the view may die after the call.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

// Returns a usable object even when the file cannot be used; persistent_ then is false and the
// values last only as long as the object.
std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
    std::unique_ptr<Preferences> store(new Preferences());
    store->path_ = path;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;  // an open failure below reports the real problem
        fs::create_directories(folder, ignored);
    }
    std::string detail;
    // SQLite opens the store's companion files itself, blocking on a pipe;
    // refuse anything but a plain file there before it gets the chance.
    // (The store file itself is checked below and moved aside when it is not a file.)
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (ReadError problem = CheckRegularOrAbsent(path + suffix)) {
            detail = problem.message;
            Log::Error("Preferences store " + path + " cannot be opened (" + detail +
                       "); using an in-memory store, changes will not be kept");
            std::string ignored;
            store->Connect(":memory:", ignored);
            store->persistent_ = false;
            return store;
        }
    }
    // The second pass exists for the fresh file: after a damaged store is moved aside, Probe finds
    // nothing at the path and Connect creates a new one. Damage on that pass too ends in the
    // in-memory store, so the loop cannot keep moving files.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (!error && status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular) {
            // Once the odd entry is out of the way, this same pass goes on to create the store. If
            // it cannot be moved, SQLite must not open it.
            if (!MoveAside(path, "not a regular file")) break;
        }
        int rc = Probe(path, detail);
        if (rc == SQLITE_OK) rc = store->Connect(path, detail);
        store->persistent_ = rc == SQLITE_OK;
        if (rc == SQLITE_OK) return store;
        // Closes the handle and any statements already prepared, so that the file is not renamed
        // while open and the next Connect starts from null slots.
        store->Disconnect();
        if (!IsDamage(rc) || attempt > 0 || !MoveAside(path, detail)) break;
    }
    Log::Error("Preferences store " + path + " cannot be opened (" + detail +
               "); using an in-memory store, changes will not be kept");
    std::string ignored;
    store->Connect(":memory:", ignored);
    store->persistent_ = false;
    return store;
}

// Looks up one integer without creating or changing the store's data. A key that is absent or of
// another kind is not reported as a problem; it just leaves `value` unset.
std::string Preferences::Inspect(const std::string& path, std::string_view key, std::optional<int>& value) {
    value.reset();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (ReadError problem = CheckRegularOrAbsent(path + suffix)) return problem.message;
    }
    if (!Exists(path)) return "no store at " + path;
    std::string detail;
    if (Probe(path, detail) != SQLITE_OK) return "damaged: " + detail;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return "cannot be opened: " + detail;
    }
    sqlite3_stmt* get = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &get, nullptr);
    if (rc == SQLITE_OK) {
        BindKey(get, key);
        rc = sqlite3_step(get);
        if (rc == SQLITE_ROW && sqlite3_column_int(get, 0) == static_cast<int>(Kind::Int)) {
            value = sqlite3_column_int(get, 1);
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) detail = "cannot be read: " + std::string(sqlite3_errmsg(db));
    } else if (std::string(sqlite3_errmsg(db)).find("no such table") == std::string::npos) {
        detail = "cannot be read: " + std::string(sqlite3_errmsg(db));
    }  // else: a store whose first write never happened holds no keys
    sqlite3_finalize(get);
    sqlite3_close_v2(db);
    return detail;
}

std::unique_ptr<Preferences> Preferences::InMemory() {
    std::unique_ptr<Preferences> store(new Preferences());
    std::string ignored;
    store->Connect(":memory:", ignored);
    return store;
}

Preferences::~Preferences() { Disconnect(); }

// Returns the first failing code and may leave db_ and some statements set; Disconnect cleans up
// after a partial success.
int Preferences::Connect(const std::string& target, std::string& detail) {
    int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        detail = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Set before the statements below, since changing the journal mode and creating the table both
    // need locks. Another connection's lock is waited on for up to 2000 ms before SQLITE_BUSY is
    // returned.
    sqlite3_busy_timeout(db_, 2000);
    // An in-memory database cannot use WAL; SQLite then keeps its own mode and reports no error,
    // so the same path serves ":memory:".
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL", detail)) != SQLITE_OK) return rc;
    // In WAL mode FULL syncs the log at each commit, so a finished write survives a power cut. The
    // price is a disk sync per write.
    if ((rc = Exec(db_, "PRAGMA synchronous=FULL", detail)) != SQLITE_OK) return rc;

    if ((rc = Exec(db_, kSchema, detail)) != SQLITE_OK) return rc;
    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&set_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    // Prepared once and reused for the life of the connection, hence the persistent hint. The
    // table must exist by now, or preparing would fail.
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) {
            // A database of ours always has these columns; another schema
            // under the same name counts as damage.
            detail = sqlite3_errmsg(db_);
            // Open replaces a store only for damage codes, so the general error for an unknown
            // column is turned into one. Other codes pass unchanged and lead to the in-memory
            // store.
            return (rc & 0xFF) == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
        }
    }
    return SQLITE_OK;
}

// Can be called twice or after a failed Connect, because finalizing null does nothing. Statements
// go before the connection they belong to, and the cache goes too, since its values came from that
// database.
void Preferences::Disconnect() {
    intCache_.clear();
    for (sqlite3_stmt** s : {&get_, &set_, &has_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// True only when the key exists with this very kind; an integer is not converted for GetFloat. The
// statement is left unreset so the caller can read column 1, and the caller must reset it
// afterwards, or the read stays open.
bool Preferences::Lookup(std::string_view key, Kind kind) {
    if (get_ == nullptr) return false;
    sqlite3_reset(get_);
    BindKey(get_, key);
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return sqlite3_column_int(get_, 0) == static_cast<int>(kind);
    if (rc != SQLITE_DONE) {
        Log::Error("Preferences: cannot read key \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
    }
    return false;
}

int Preferences::GetInt(std::string_view key, int fallback) {
    // The cache also remembers that there is no usable integer, as an empty optional, but never
    // the fallback: for an absent key, GetInt(key, 5) gives 5 and a later GetInt(key, 7) gives 7
    // without a query.
    if (auto hit = intCache_.find(key); hit != intCache_.end()) return hit->second.value_or(fallback);
    std::optional<int> stored;
    bool readOk = get_ != nullptr;
    if (Lookup(key, Kind::Int) && sqlite3_column_type(get_, 1) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(get_, 1);
        // A stored 3000000000 fits SQLite's 64 bits but not an int; it is treated as absent, not
        // cut down to a wrong number.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            stored = static_cast<int>(v);
        }
    }
    if (get_ != nullptr) sqlite3_reset(get_);
    if (readOk) intCache_.emplace(std::string(key), stored);
    return stored.value_or(fallback);
}

float Preferences::GetFloat(std::string_view key, float fallback) {
    float result = fallback;
    if (Lookup(key, Kind::Float)) {
        const int type = sqlite3_column_type(get_, 1);
        // SQLite stores NaN as NULL; NaN is the only float that becomes NULL.
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            result = static_cast<float>(sqlite3_column_double(get_, 1));
        } else if (type == SQLITE_NULL) {
            result = std::numeric_limits<float>::quiet_NaN();
        }
    }
    if (get_ != nullptr) sqlite3_reset(get_);
    return result;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    std::string result(fallback);
    if (Lookup(key, Kind::String) && sqlite3_column_type(get_, 1) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
        // The byte count, not a terminator, sets the length, so text with embedded zero bytes
        // comes back whole. The copy is made before the reset below, which invalidates the
        // pointer.
        const int length = sqlite3_column_bytes(get_, 1);
        result.assign(text != nullptr ? text : "", static_cast<std::size_t>(length));
    }
    if (get_ != nullptr) sqlite3_reset(get_);
    return result;
}

// Runs a statement whose parameters are already bound. `action` and `key` serve only the log text,
// and an empty key leaves the key out of it.
bool Preferences::Run(sqlite3_stmt* statement, std::string_view key, const char* action) {
    if (statement == nullptr) return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    // Reset keeps bindings, so they are cleared to release the copied key and text and to stop
    // them leaking into the next use.
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    Log::Error(std::string("Preferences: cannot ") + action + (key.empty() ? "" : " key \"" + std::string(key) + "\"") +
               ": " + sqlite3_errmsg(db_));
    return false;
}

// Only the argument that matches `kind` is bound; callers pass dummies for the others. An existing
// row gets both its kind and its value replaced, so a key can change type.
bool Preferences::Store(std::string_view key, Kind kind, int intValue, double floatValue, std::string_view text) {
    if (set_ == nullptr) return false;
    sqlite3_reset(set_);
    BindKey(set_, key);
    sqlite3_bind_int(set_, 2, static_cast<int>(kind));
    switch (kind) {
        case Kind::Int: sqlite3_bind_int(set_, 3, intValue); break;
        // Widening a float to double is exact, so GetFloat gets the same number back. SQLite
        // stores a NaN as NULL, which GetFloat turns into NaN again.
        case Kind::Float: sqlite3_bind_double(set_, 3, floatValue); break;
        case Kind::String:
            sqlite3_bind_text64(set_, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
    }
    return Run(set_, key, "store");
}

bool Preferences::SetInt(std::string_view key, int value) {
    // Needed before the store for two reasons: a failed write then leaves nothing cached, and
    // `emplace` does not overwrite. With 3 cached, SetInt(key, 4) would otherwise go on returning
    // 3.
    ForgetCached(key);
    const bool ok = Store(key, Kind::Int, value, 0.0, {});
    if (ok) intCache_.emplace(std::string(key), value);
    return ok;
}
bool Preferences::SetFloat(std::string_view key, float value) {
    // The key may have held an integer until now; a cached one would still be returned by GetInt
    // although the kind has changed.
    ForgetCached(key);
    return Store(key, Kind::Float, 0, value, {});
}
bool Preferences::SetString(std::string_view key, std::string_view value) {
    ForgetCached(key);
    return Store(key, Kind::String, 0, 0.0, value);
}

void Preferences::ForgetCached(std::string_view key) {
    if (auto hit = intCache_.find(key); hit != intCache_.end()) intCache_.erase(hit);
}

// Ignores the kind: for a key stored as a string this is true while GetInt still returns its
// fallback.
bool Preferences::HasKey(std::string_view key) {
    if (has_ == nullptr) return false;
    sqlite3_reset(has_);
    BindKey(has_, key);
    const bool found = sqlite3_step(has_) == SQLITE_ROW;
    sqlite3_reset(has_);
    return found;
}

// Deleting an absent key succeeds, since the statement completes normally with no row affected.
bool Preferences::DeleteKey(std::string_view key) {
    ForgetCached(key);
    if (delete_ == nullptr) return false;
    sqlite3_reset(delete_);
    BindKey(delete_, key);
    return Run(delete_, key, "delete");
}

bool Preferences::DeleteAll() {
    intCache_.clear();
    // Needs no null check of its own because Run refuses a null statement.
    return Run(deleteAll_, {}, "delete all keys");
}

}  // namespace platform
