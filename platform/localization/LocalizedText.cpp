/*
 * Enabling, a new term and a language change all end in Refresh, which picks the Text and passes
 * it to ShowTranslation. The component listens for LanguageChanged only between OnEnable and
 * OnDisable, so a change made meanwhile shows up through the Refresh in OnEnable. An empty term or
 * a missing Text leaves what is shown untouched.
 */
#include "platform/localization/LocalizedText.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/localization/Localization.h"
#include "platform/ui/Text.h"

namespace platform {

void LocalizedText::SetTerm(std::string newTerm) {
    term = std::move(newTerm);
    Refresh();
}

void LocalizedText::Refresh() {
    Text* text = target.Get();
    if (!text) text = GetSceneObject().GetComponent<Text>();
    if (!text || term.empty()) return;
    ShowTranslation(*text, term);
}

void LocalizedText::ShowTranslation(Text& text, const std::string& term) {
    std::string shown = Localization::GetTranslation(term);
    if (Localization::CurrentIsRightToLeft()) {
        const std::string reading = Localization::GetTranslation(term, false);
        // Equal strings mean shaping changed nothing, so there is no separate reading order to
        // hand over.
        if (reading != shown) {
            text.SetDisplayText(shown, reading);
            return;
        }
    }
    text.SetText(shown);
}

void LocalizedText::OnEnable() {
    // The flag keeps one registration if OnEnable runs twice without OnDisable.
    if (!subscribed_) {
        Localization::LanguageChanged().Add(this, &LocalizedText::OnLanguageChanged);
        subscribed_ = true;
    }
    Refresh();
}

void LocalizedText::OnDisable() {
    if (subscribed_) {
        Localization::LanguageChanged().Remove(this, &LocalizedText::OnLanguageChanged);
        subscribed_ = false;
    }
}

void LocalizedText::OnLanguageChanged(const std::string&) { Refresh(); }

void LocalizedText::Describe(TypeBuilder<LocalizedText>& t) {
    t.Field("term", &LocalizedText::term)
        .Field("target", &LocalizedText::target)
        .Method("SetTerm", &LocalizedText::SetTerm)
        .Method("Refresh", &LocalizedText::Refresh);
}

}  // namespace platform

using platform::LocalizedText;
TAVREL_REGISTER_COMPONENT(LocalizedText)
