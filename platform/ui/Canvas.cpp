/*
 * Works out how large a canvas is on the screen and in its own units. ScreenSize feeds
 * ScaleFactor, and CanvasSize divides the first by the second, so nothing is cached and a changed
 * field counts at the next call.
 */
#include "platform/ui/Canvas.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/os/Device.h"

namespace platform {

Vector2 Canvas::ScreenSize() const {
    if (screenSize.x > 0.0f && screenSize.y > 0.0f) return screenSize;
    const Device& d = Device::Current();
    if (d.ScreenWidth() > 0 && d.ScreenHeight() > 0)
        return Vector2(static_cast<float>(d.ScreenWidth()), static_cast<float>(d.ScreenHeight()));
    return Vector2(1920.0f, 1080.0f);
}

float Canvas::ScaleFactor() const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const Vector2 screen = ScreenSize();
    // Blend in log space so matching halfway between width and height
    // behaves the same for screens wider or taller than the reference.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 3840 x 1080 screen, a 1920 x 1080 reference and match 0.5, the logs are 1 and 0,
    // giving 2^0.5, about 1.41.
    const float s = std::exp2(logW + (logH - logW) * match);
    // CanvasSize divides by this, so a zero, infinite or NaN result falls back to 1.
    return (std::isfinite(s) && s > 0.0f) ? s : 1.0f;
}

Vector2 Canvas::CanvasSize() const { return ScreenSize() / ScaleFactor(); }

// Starts at the parent, so the canvas does not find itself.
bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        if (t->GetSceneObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("screenSize", &Canvas::screenSize)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace platform

using platform::Canvas;
TAVREL_REGISTER_COMPONENT(Canvas)
