/*
 * Keeps an on/off state and notifies listeners when it flips. Click checks that the control can be
 * used; SetIsOn does not.
 */
#include "platform/ui/Toggle.h"
#include "platform/core/Reflection.h"

namespace platform {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the event, so a listener setting the same value again returns early.
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

bool Toggle::Click() {
    if (!CanBeUsed()) return false;
    SetIsOn(!isOn_);
    return true;
}

// Reading "isOn" fills the field directly and fires no event.
void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Base<UiControl>()
        .FieldWith(
            "isOn", [](Toggle& s, const Json& j, ReadContext& ctx) { ReadField(s.isOn_, j, ctx); },
            [](const Toggle& s) { return s.IsOn(); })
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("Click", &Toggle::Click);
}

}  // namespace platform

using platform::Toggle;
TAVREL_REGISTER_COMPONENT(Toggle)
