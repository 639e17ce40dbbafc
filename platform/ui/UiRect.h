#pragma once
// Rectangle layout of an interface element, beside the object's Transform.
//
// The element's rectangle is placed inside its parent's rectangle (the
// nearest ancestor with a UiRect; a root Canvas uses the screen):
//   minAnchor/maxAnchor  0..1 fractions of the parent rectangle; equal
//                        anchors pin a point, different ones stretch.
//   sizeAdjust            size in canvas units added to the anchor span
//                        (the plain size when the anchors meet).
//   pivot                0..1 point of the element that offsetFromAnchor moves.
//   offsetFromAnchor     offset of the pivot from the anchor reference point
//                        (the pivot-weighted point of the anchor span), canvas units.
// Canvas units are reference pixels; the canvas scale factor turns them into
// screen pixels (see Canvas). Transform scale and rotation are not part of
// the layout (they are visual only, e.g. a pulsing button).
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;

class UiRect : public Component {
public:
    Vector2 minAnchor{0.5f, 0.5f};
    Vector2 maxAnchor{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 offsetFromAnchor{0.0f, 0.0f};
    Vector2 sizeAdjust{100.0f, 100.0f};

    // The rectangle in the parent's local canvas units, relative to the
    // parent's bottom-left corner.
    Rect LocalRect() const;
    // The rectangle in screen pixels (computed on each call from the chain
    // of parents; no caching, no allocation).
    Rect WorldRect() const;
    // The rectangle in canvas units of this element's root canvas.
    Rect CanvasRect() const;
    // The nearest UiRect above this one, nullptr at the root.
    UiRect* ParentRect() const;
    // The root canvas this element belongs to, nullptr when none.
    Canvas* RootCanvas() const;

    // Convenience: stretch over the whole parent with no margins.
    void StretchToParent();
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    static void Describe(TypeBuilder<UiRect>& t);
};

}  // namespace platform
