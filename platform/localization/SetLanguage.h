#pragma once
// Holds a language and makes it current when asked (bound to language
// buttons in scenes). An unknown language logs a warning and makes the
// default language current.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class SetLanguage : public Component {
public:
    std::string language;  // name or code, e.g. "Arabic" or "ar"

    // Makes `language` current; false when it is unknown (the default
    // language is then current).
    bool ApplyLanguage();
    // Scene-event entry: sets and applies another language.
    void ApplyLanguageNamed(std::string name);

    static void Describe(TypeBuilder<SetLanguage>& t);
};

}  // namespace platform
