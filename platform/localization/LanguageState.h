#pragma once
// Internal: the current language of one engine and the term tables it has
// read, an engine service (created by InstallRunServices), so a new engine
// starts at the default language and engines never share a table cache.
#include <memory>
#include <string>

#include "platform/core/CallbackList.h"
#include "platform/localization/Localization.h"

namespace platform::detail {

struct LanguageTables;

struct LanguageState {
    LanguageState();
    ~LanguageState();
    std::string current = Localization::kDefaultLanguage;
    CallbackList<const std::string&> changed;
    std::unique_ptr<LanguageTables> tables;
};

}  // namespace platform::detail
