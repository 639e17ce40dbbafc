#include "platform/localization/SetLanguage.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/localization/Localization.h"

namespace platform {

bool SetLanguage::ApplyLanguage() {
    if (Localization::SetLanguage(language)) return true;
    // A language without a table would leave the texts in whatever language
    // ran before; the default is the one every term is written in.
    Log::Warning("SetLanguage on '" + GetSceneObject().GetName() + "': no language '" + language + "', using " +
                 Localization::kDefaultLanguage);
    Localization::SetLanguage(Localization::kDefaultLanguage);
    return false;
}

void SetLanguage::ApplyLanguageNamed(std::string name) {
    language = std::move(name);
    ApplyLanguage();
}

void SetLanguage::Describe(TypeBuilder<SetLanguage>& t) {
    t.Field("language", &SetLanguage::language)
        .Method("ApplyLanguage", &SetLanguage::ApplyLanguage)
        .Method("ApplyLanguageNamed", &SetLanguage::ApplyLanguageNamed);
}

}  // namespace platform

using platform::SetLanguage;
TAVREL_REGISTER_COMPONENT(SetLanguage)
