#pragma once
// Base of visible interface elements (Image, Text): a colour and whether the
// element is a target of pointer hit tests. An element counts for hit tests
// when it is active and enabled, raycastTarget is set and its groups block
// raycasts (see UiPointer).
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/math/Color.h"

namespace platform {

class UiRect;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    // The UiRect on the same object, nullptr when missing.
    UiRect* GetUiRect() const;

    static void Describe(TypeBuilder<Graphic>& t);
};

}  // namespace platform
