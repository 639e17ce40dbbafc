/*
 * Looks up translated texts in JSON tables, one file per language in the "localization" folder
 * under the asset root. The folder is listed on first use and a table is read when first asked
 * for; both stay cached in the current engine's LanguageState until ReloadTables. A lookup
 * resolves the language to a table, searches it for the term and falls back to the default
 * language. State is reached through Engine::Current(), so the functions act on whichever engine
 * is current at the call.
 */
#include "platform/localization/Localization.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Json.h"
#include "platform/localization/LanguageState.h"
#include "platform/localization/RtlShaper.h"

namespace platform {

namespace {

// One language as read from its file. name is the file stem and code an optional second way to ask
// for it; a table without terms still counts as an existing language.
struct Table {
    std::string name;
    std::string code;
    bool rightToLeft = false;
    std::map<std::string, std::string, std::less<>> terms;
};

}  // namespace

namespace detail {
// names lists what the folder offers, loaded only what has been asked for. TableOf hands out plain
// pointers into loaded, so they must not be kept across ReloadTables.
struct LanguageTables {
    bool scanned = false;
    std::vector<std::string> names;  // sorted
    std::map<std::string, std::unique_ptr<Table>, std::less<>> loaded;
    // Terms already reported as missing (each is reported once per engine).
    std::set<std::string, std::less<>> missingReported;
};

// Constructor and destructor are defined here because the header only declares LanguageTables, and
// unique_ptr needs the full type to delete it.
LanguageState::LanguageState() : tables(std::make_unique<LanguageTables>()) {}
LanguageState::~LanguageState() = default;
}  // namespace detail

namespace {

using Tables = detail::LanguageTables;

detail::LanguageState& State() { return Engine::Current().Service<detail::LanguageState>(); }

Tables& AllTables() { return *State().tables; }

void Scan() {
    Tables& t = AllTables();
    if (t.scanned) return;
    // Set before the folder is read, so a missing folder is not tried again on every lookup. With
    // ec given, failing to open it yields an empty loop and no names.
    t.scanned = true;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(Assets::Root()) / "localization";
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        const std::string stem = entry.path().stem().string();
        if (Assets::IsSafeName(stem)) t.names.push_back(stem);
    }
    // Directory order is unspecified; sorting gives callers a steady list and makes the search by
    // code in Resolve repeatable.
    std::sort(t.names.begin(), t.names.end());
}

// Reads (once) the table of `name`; a broken file is an empty table.
const Table* TableOf(const std::string& name) {
    Scan();
    Tables& t = AllTables();
    if (auto it = t.loaded.find(name); it != t.loaded.end()) return it->second.get();
    // Only names found by Scan go on to become a file path; anything else returns null and is not
    // cached.
    if (std::find(t.names.begin(), t.names.end(), name) == t.names.end()) return nullptr;
    auto table = std::make_unique<Table>();
    table->name = name;
    const std::string path = Assets::PathOf("localization", name, ".json");
    std::string text, error;
    if (!Assets::ReadText(path, text, error)) {
        Log::Warning("Localization: cannot read " + path + ": " + error);
    } else {
        JsonParseResult parsed = ParseJsonFile(text);
        nlohmann::json& doc = parsed.value;
        if (!parsed) {
            Log::Warning("Localization: " + path + ": not valid JSON: " + parsed.Describe() +
                         "; the language has no terms");
        } else if (!doc.is_object()) {
            Log::Warning("Localization: " + path + " is not a JSON object; the language has no terms");
        } else {
            if (doc.contains("code") && doc["code"].is_string()) table->code = doc["code"].get<std::string>();
            if (doc.contains("rightToLeft") && doc["rightToLeft"].is_boolean())
                table->rightToLeft = doc["rightToLeft"].get<bool>();
            if (doc.contains("terms") && doc["terms"].is_object()) {
                int skipped = 0;
                for (auto& [term, value] : doc["terms"].items()) {
                    if (value.is_string()) table->terms[term] = value.get<std::string>();
                    else ++skipped;
                }
                if (skipped > 0)
                    Log::Warning("Localization: " + path + ": " + std::to_string(skipped) +
                                 " terms are not texts and were skipped");
            } else {
                Log::Warning("Localization: " + path + " has no \"terms\" object");
            }
        }
    }
    const Table* out = table.get();
    // Stored even when reading failed, so a broken file is warned about once and not parsed again
    // for each term.
    t.loaded[name] = std::move(table);
    return out;
}

// The table for a language name or code.
const Table* Resolve(const std::string& language) {
    // A file name wins over a code. Searching by code loads tables in name order until one
    // matches, so an unknown language reads them all, and of two tables sharing a code the first
    // by name is taken.
    if (const Table* t = TableOf(language)) return t;
    for (const std::string& name : AllTables().names) {
        const Table* t = TableOf(name);
        if (t && !t->code.empty() && t->code == language) return t;
    }
    return nullptr;
}

// Leaves out untouched on a miss. A term whose text is empty still counts as found.
bool Find(const Table* t, const std::string& term, std::string& out) {
    if (!t) return false;
    auto it = t->terms.find(term);
    if (it == t->terms.end()) return false;
    out = it->second;
    return true;
}

}  // namespace

std::string Localization::GetLanguage() { return State().current; }

bool Localization::SetLanguage(const std::string& language) {
    const Table* t = Resolve(language);
    if (!t) return false;
    detail::LanguageState& s = State();
    // Compares and stores the table's name, so asking by code for the language already in use does
    // not call the listeners. current is set before Invoke, so listeners already see the new
    // language.
    if (s.current == t->name) return true;
    s.current = t->name;
    s.changed.Invoke(s.current);
    return true;
}

bool Localization::HasLanguage(const std::string& language) { return Resolve(language) != nullptr; }

std::vector<std::string> Localization::AvailableLanguages() {
    Scan();
    return AllTables().names;
}

bool Localization::IsRightToLeft(const std::string& language) {
    const Table* t = Resolve(language);
    return t && t->rightToLeft;
}

bool Localization::CurrentIsRightToLeft() { return IsRightToLeft(State().current); }

bool Localization::TryGetTranslation(const std::string& term, std::string& out, bool fixForRtl) {
    const Table* current = Resolve(State().current);
    if (Find(current, term, out)) {
        // current cannot be null here, since Find returns false for a null table. Only text from
        // the current language is shaped; the fallback below is returned as stored.
        if (fixForRtl && current->rightToLeft) out = RtlShaper::Shape(out);
        return true;
    }
    return Find(TableOf(kDefaultLanguage), term, out);
}

std::string Localization::GetTranslation(const std::string& term, bool fixForRtl) {
    std::string out;
    if (TryGetTranslation(term, out, fixForRtl)) return out;
    // The key stands in for the text (never an empty text); a missing term
    // is reported once, not on every lookup.
    if (AllTables().missingReported.insert(term).second)
        Log::Warning("Localization: no text for the term \"" + term + "\" in " +
                     (State().current == kDefaultLanguage ? State().current
                                                           : State().current + " or " + kDefaultLanguage) +
                     "; showing the term itself");
    return term;
}

bool Localization::TryGetTranslationIn(const std::string& language, const std::string& term, std::string& out) {
    return Find(Resolve(language), term, out);
}

// Shaping is not undone but searched for: each term of the current table is shaped and compared
// with display, and the first match in term order wins. The cost grows with the table, and text
// composed from several terms is not found.
bool Localization::ReadingOrderOf(const std::string& display, std::string& readingOrder) {
    const Table* current = Resolve(State().current);
    if (!current || !current->rightToLeft) return false;
    for (const auto& [term, text] : current->terms) {
        if (RtlShaper::Shape(text) == display) {
            readingOrder = text;
            return true;
        }
    }
    return false;
}

CallbackList<const std::string&>& Localization::LanguageChanged() { return State().changed; }

// The next lookup scans and reads again. The current language stays selected; if its file is gone,
// lookups use the default language. missingReported is kept, so terms already reported stay quiet.
void Localization::ReloadTables() {
    Tables& t = AllTables();
    t.scanned = false;
    t.names.clear();
    t.loaded.clear();
}

}  // namespace platform
