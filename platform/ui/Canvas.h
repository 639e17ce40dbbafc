#pragma once
// The root of an interface tree. A Canvas on a root object (or any object
// without a UiRect parent) spans the whole screen.
//
// Screen size: `screenSize` when both parts are > 0, else the current
// device's screen (platform/os/Device), else 1920 x 1080 pixels.
// Scale factor (screen pixels per canvas unit) scales the reference
// resolution to the screen, blending width and height matches in log
// space by `matchWidthOrHeight` (0 = match width, 1 = match height); a zero
// reference resolution means scale factor 1 (constant pixel size).
// Canvases are hit-tested by `sortingOrder` (higher first), then by scene
// order (later first).
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;  // 0..1
    Vector2 screenSize{0.0f, 0.0f};   // pixels; 0 = from the device profile
    int sortingOrder = 0;

    // Pixels.
    Vector2 ScreenSize() const;
    // Screen pixels per canvas unit, > 0.
    float ScaleFactor() const;
    // The canvas size in canvas units (screen size / scale factor).
    Vector2 CanvasSize() const;
    // True when this canvas is not nested under another UiRect.
    bool IsRootCanvas() const;

    static void Describe(TypeBuilder<Canvas>& t);
};

}  // namespace platform
