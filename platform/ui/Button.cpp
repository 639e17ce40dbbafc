/*
 * Runs a button's listeners for pointer clicks and for presses made by code, both through the same
 * usability check.
 */
#include "platform/ui/Button.h"
#include "platform/core/Reflection.h"

namespace platform {

bool Button::Click() {
    if (!CanBeUsed()) return false;
    onClick.Invoke();
    return true;
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Base<UiControl>().Field("onClick", &Button::onClick).Method("Click", &Button::Click);
}

}  // namespace platform

using platform::Button;
TAVREL_REGISTER_COMPONENT(Button)
