/*
 * Describes the colour and hit-test flag that visible elements share, and looks up the UiRect
 * beside them anew on each call.
 */
#include "platform/ui/Graphic.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace platform {

UiRect* Graphic::GetUiRect() const { return GetSceneObject().GetComponent<UiRect>(); }

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform

using platform::Graphic;
TAVREL_REGISTER_COMPONENT(Graphic)
