#pragma once
// A push button. `onClick` holds the listeners bound in the scene plus
// run-time listeners added by code (AddListener).
#include "platform/core/SceneEvent.h"
#include "platform/ui/UiControl.h"

namespace platform {

class Button : public UiControl {
public:
    SceneEvent<> onClick;

    // Simulates a press: invokes onClick only when the button can be used
    // (active, enabled, interactable, not made non-interactable by a group).
    // Returns whether the press was accepted.
    bool Click();
    void OnPointerClick() override { Click(); }

    static void Describe(TypeBuilder<Button>& t);
};

}  // namespace platform
