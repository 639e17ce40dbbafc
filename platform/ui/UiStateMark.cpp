/*
 * Switches the object's graphic on or off to match a control's interactable state.
 */
#include "platform/ui/UiStateMark.h"

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiControl.h"

namespace platform {

void UiStateMark::Refresh() {
    UiControl* c = control.Get();
    // Looked up on each call and not stored in control, so a mark moved under another control
    // follows that one.
    if (!c) c = GetSceneObject().GetInParents<UiControl>();
    Graphic* graphic = GetSceneObject().GetComponent<Graphic>();
    if (!c || !graphic) return;
    const bool show = c->IsInteractable() == whenUsable;
    // Guarded so that an unchanged mark does not go through SetEnabled every frame.
    if (graphic->IsEnabled() != show) graphic->SetEnabled(show);
}

void UiStateMark::Describe(TypeBuilder<UiStateMark>& t) {
    t.Field("control", &UiStateMark::control).Field("whenUsable", &UiStateMark::whenUsable).Method("Refresh", &UiStateMark::Refresh);
}

}  // namespace platform

using platform::UiStateMark;
TAVREL_REGISTER_COMPONENT(UiStateMark)
