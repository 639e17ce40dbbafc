/*
 * Gives the ad code one registered prompt whose ShowPanel switches the scene's loading panel on or
 * off, and does nothing when no panel is set.
 */
#include "ads/core/AdLoadingPrompt.h"
#include "platform/core/Reflection.h"

#include "platform/core/Engine.h"

namespace ads {

void AdLoadingPrompt::Awake() {
    Accessor::Register(_Instance, this);  // a newcomer goes at once
}

void AdLoadingPrompt::ShowPanel(bool status) {
    if (Panel) Panel->SetActive(status);
}

void AdLoadingPrompt::Describe(platform::TypeBuilder<AdLoadingPrompt>& t) {
    t.Field("Panel", &AdLoadingPrompt::Panel);
    t.Method("ShowPanel", &AdLoadingPrompt::ShowPanel);
}

TAVREL_REGISTER_COMPONENT(AdLoadingPrompt)

}  // namespace ads
