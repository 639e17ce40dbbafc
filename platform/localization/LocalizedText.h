#pragma once
// Shows the translation of `term` in the Text of its object (or `target`),
// refreshed when enabled and whenever the language changes while enabled.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class Text;

class LocalizedText : public Component {
public:
    std::string term;
    Ref<Text> target;  // unset: the Text on this object

    const std::string& GetTerm() const { return term; }
    // Sets the term and shows its translation.
    void SetTerm(std::string newTerm);
    // Shows the current translation now.
    void Refresh();
    // Shows the current translation of `term` in `text`: for a right-to-left
    // language the shaped display string, with the reading-order text kept
    // for the font layout.
    static void ShowTranslation(Text& text, const std::string& term);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<LocalizedText>& t);

private:
    void OnLanguageChanged(const std::string& language);
    bool subscribed_ = false;
};

}  // namespace platform
