#pragma once
// Presses a button from code or a scene event: OnClickInvokeButtton() runs
// every click listener of Button (bound in the scene and added at run time),
// whether or not the button is interactable.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"

namespace game {

class ButtonInvoker : public platform::Component {
public:
    platform::Ref<platform::Button> Button;

    void OnClickInvokeButtton();

    static void Describe(platform::TypeBuilder<ButtonInvoker>& t);
};

}  // namespace game
