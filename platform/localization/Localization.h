#pragma once
// Localized texts by term.
//
// Term tables: assets/localization/<Language>.json
//   {"language": "Arabic", "code": "ar", "rightToLeft": true,
//    "terms": {"Mission Complete": "...", ...}}
// Languages are named as their file (case-sensitive) or by their code.
// Lookup: the current language's table, then the default language's
// ("English"), then the term itself (reported once per term as a warning). Right-to-left languages are shaped and
// reordered for display (RtlShaper) when looked up with fixForRtl.
// The current language and the table cache belong to the engine (a new
// engine starts at the default language); each table is read once per
// engine. A broken table file is reported once as a warning and treated as
// empty.
// Main thread only.
#include <string>
#include <vector>

#include "platform/core/CallbackList.h"

namespace platform {

class Localization {
public:
    static constexpr const char* kDefaultLanguage = "English";

    // The current language name.
    static std::string GetLanguage();
    // Makes `language` (name or code) current; fires LanguageChanged when it
    // changed. Returns false (and keeps the language) when no table exists.
    static bool SetLanguage(const std::string& language);
    static bool HasLanguage(const std::string& language);
    // Names of the languages with a table file, sorted.
    static std::vector<std::string> AvailableLanguages();
    static bool IsRightToLeft(const std::string& language);
    static bool CurrentIsRightToLeft();

    // The translation of `term` in the current language (fallbacks above).
    static std::string GetTranslation(const std::string& term, bool fixForRtl = true);
    // True and `out` set when the current or default language has the term.
    static bool TryGetTranslation(const std::string& term, std::string& out, bool fixForRtl = true);
    // Lookup in a named language only; false when it lacks the term.
    static bool TryGetTranslationIn(const std::string& language, const std::string& term, std::string& out);
    // For a right-to-left language: the reading-order text of a translation
    // shown as `display` (its shaped form), for a caller that was handed only
    // the display string. False when the language is left to right or no
    // translation of the current table is shown that way.
    static bool ReadingOrderOf(const std::string& display, std::string& readingOrder);

    // Fired after the current language changed, with the new language name.
    static CallbackList<const std::string&>& LanguageChanged();

    // Drops the cached tables (tests that write their own tables).
    static void ReloadTables();
};

}  // namespace platform
