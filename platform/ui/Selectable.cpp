/*
 * Decides whether a control can be used, from its own flag, the combined state of its UiGroups and
 * its life cycle.
 */
#include "platform/ui/Selectable.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool Selectable::IsInteractable() const { return interactable && UiGroup::Combined(GetSceneObject()).interactable; }

// The order matters: IsInteractable looks up the scene object, so it runs only once the alive and
// active checks have passed.
bool Selectable::CanBeUsed() const { return IsAlive() && IsActiveAndEnabled() && IsInteractable(); }

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace platform

using platform::Selectable;
TAVREL_REGISTER_COMPONENT(Selectable)
