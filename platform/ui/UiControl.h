#pragma once
// Base of interactive elements (Button, Slider, Toggle).
//
// An element can be used when it is active in the hierarchy, enabled, its
// own `interactable` is set and its canvas groups are interactable.
// While it is not interactable it is drawn multiplied by `disabledTint`, with
// everything on it except controls under it that are interactable (a locked
// entry greys out, the unlock button on it does not). White draws it as is.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace platform {

class Graphic;

class UiControl : public Component {
public:
    bool interactable = true;
    // The element's graphic (for tinting); the Graphic on the same object
    // when unset.
    Ref<Graphic> targetGraphic;
    Color disabledTint = Color::White();

    bool GetInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // interactable and every group above it interactable.
    bool IsInteractable() const;
    // IsInteractable and active and enabled: a press would be accepted.
    bool CanBeUsed() const;
    // Called by the event system for a click over this element.
    virtual void OnPointerClick() {}

    static void Describe(TypeBuilder<UiControl>& t);
};

}  // namespace platform
