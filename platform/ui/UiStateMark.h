#pragma once
// A mark that shows whether a control can be used: the Graphic on this
// object is drawn (and hit) only while `control` is interactable, or only
// while it is not when `whenUsable` is false (a lock on a locked entry, a
// tick on an open one). `control` unset: the nearest UiControl on this
// object or above it. Checked once per frame, after the frame's updates.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"

namespace platform {

class UiControl;

class UiStateMark : public Component {
public:
    Ref<UiControl> control;
    bool whenUsable = false;

    void OnEnable() override { Refresh(); }
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    // Shows or hides the mark for the control's current state.
    void Refresh();

    static void Describe(TypeBuilder<UiStateMark>& t);
};

}  // namespace platform
