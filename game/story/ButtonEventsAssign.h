#pragma once
// A context action that borrows the HUD's shared action button.
//
// The button is either hidden with no run-time listener, or shown with
// exactly one run-time listener: that of the last ButtonEventsAssign that took
// it. Listeners bound to the button in the scene are never touched.
//
//   AssignEvents()        takes the button (the HUD's ActionButton when Button
//                         is unset), shows it and makes a press run Events().
//   Events()              (on press, or called from the scene) fires
//                         OnButtonClick, then drops the run-time listeners and
//                         hides the button, unless the event itself handed the
//                         button on (an AssignEvents or CancelAssignEvents
//                         during the event), which then stands.
//   CancelAssignEvents()  drops the run-time listeners and hides the button;
//                         nothing when no button was taken or set.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Button.h"

namespace game {

class ButtonEventsAssign : public platform::Component {
public:
    // Optional; filled with the HUD's ActionButton by the first AssignEvents.
    platform::Ref<platform::Button> Button;
    platform::SceneEvent<> OnButtonClick;

    void AssignEvents();
    void CancelAssignEvents();
    void Events();

    void OnDestroy() override;

    static void Describe(platform::TypeBuilder<ButtonEventsAssign>& t);

private:
    // Counts AssignEvents calls, so a press can tell whether its own event
    // re-took the button.
    std::uint32_t assignCount_ = 0;
    // Our listener was put on the button by AssignEvents and not yet dropped
    // by this action; tells a hand-on apart from a press not made through it.
    bool listening_ = false;
};

}  // namespace game
