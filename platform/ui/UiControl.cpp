/*
 * Decides whether a control can take input by joining its own flag with the groups around it, and
 * exposes its settings by name.
 */
#include "platform/ui/UiControl.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool UiControl::IsInteractable() const { return interactable && UiGroup::Combined(GetSceneObject()).interactable; }

// IsAlive is tested first, so a destroyed control is refused before IsInteractable walks up its
// groups.
bool UiControl::CanBeUsed() const { return IsAlive() && IsActiveAndEnabled() && IsInteractable(); }

void UiControl::Describe(TypeBuilder<UiControl>& t) {
    t.Field("interactable", &UiControl::interactable)
        .Field("targetGraphic", &UiControl::targetGraphic)
        .Field("disabledTint", &UiControl::disabledTint)
        .Method("SetInteractable", &UiControl::SetInteractable);
}

}  // namespace platform

using platform::UiControl;
TAVREL_REGISTER_COMPONENT(UiControl)
