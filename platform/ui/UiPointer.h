#pragma once
// Pointer hit tests over the interface of the loaded scenes.
//
// Screen points are pixels, origin bottom-left, Y up. A graphic is hit when
// it is active in the hierarchy and enabled, its raycastTarget is set, its
// canvas groups block raycasts and its world rectangle contains the point.
// Results are topmost first: canvases by sortingOrder (higher first), then
// later scenes and later roots first; inside a canvas, later siblings and
// children are drawn over earlier ones and come first.
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Canvas;
class SceneObject;
class Graphic;

struct RaycastResult {
    SceneObject* sceneObject = nullptr;  // valid until objects are destroyed
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  // draw order inside its canvas (higher = drawn later)
};

class UiPointer {
public:
    // Hit graphics, topmost first (out is cleared first; reuse it to avoid allocation).
    static void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& out);
    static std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
    // True when any interface element blocks the point.
    static bool IsPointerOverUI(const Vector2& screenPoint);
    // A click at the point: the topmost hit graphic receives it; the nearest
    // UiControl on its object or above handles it when it can be used.
    // Returns the UiControl that accepted the click, nullptr when none.
    static class UiControl* PointerClick(const Vector2& screenPoint);
    // The UiControl a click at the point would go to (usable or not), without
    // clicking; nullptr when nothing there takes clicks.
    static class UiControl* ControlAt(const Vector2& screenPoint);
};

}  // namespace platform
