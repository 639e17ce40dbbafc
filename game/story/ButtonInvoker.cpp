#include "game/story/ButtonInvoker.h"
#include "platform/core/Reflection.h"

namespace game {

// Invokes the event directly: Button::Click would refuse a non-interactable button.
void ButtonInvoker::OnClickInvokeButtton() { Button->onClick.Invoke(); }

void ButtonInvoker::Describe(platform::TypeBuilder<ButtonInvoker>& t) {
    t.Field("Button", &ButtonInvoker::Button);
    t.Method("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}

}  // namespace game

using game::ButtonInvoker;
TAVREL_REGISTER_COMPONENT(ButtonInvoker)
