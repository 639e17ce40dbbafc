#pragma once
// An on/off switch; a click flips it (when it can be used) and fires
// onValueChanged with the new state.
#include "platform/core/SceneEvent.h"
#include "platform/ui/UiControl.h"

namespace platform {

class Toggle : public UiControl {
public:
    SceneEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // Flips the state when the toggle can be used; returns whether it did.
    bool Click();
    void OnPointerClick() override { Click(); }

    static void Describe(TypeBuilder<Toggle>& t);

private:
    bool isOn_ = true;
};

}  // namespace platform
