/*
 * Computes an element's rectangle on demand by recursing up through its ancestors: CanvasRect
 * places it in canvas units, and LocalRect and WorldRect derive from that result. The recursion
 * ends at a root canvas or at an element with no UiRect above it. No result is stored, so an edit
 * to an anchor or a parent shows in the next call.
 */
#include "platform/ui/UiRect.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform {

UiRect* UiRect::ParentRect() const {
    for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        if (auto* r = t->GetSceneObject().GetComponent<UiRect>()) return r;
    }
    return nullptr;
}

Canvas* UiRect::RootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &GetTransform(); t; t = t->GetParent()) {
        // Overwritten on the way up, so the outermost canvas wins over nested ones.
        if (auto* c = t->GetSceneObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

Rect UiRect::CanvasRect() const {
    if (auto* c = GetSceneObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        const Vector2 size = c->CanvasSize();
        return Rect{0.0f, 0.0f, size.x, size.y};
    }
    Rect parent{};
    if (UiRect* p = ParentRect()) {
        parent = p->CanvasRect();
    } else if (Canvas* c = RootCanvas()) {
        const Vector2 size = c->CanvasSize();
        parent = Rect{0.0f, 0.0f, size.x, size.y};
    }
    // In a parent 200 wide at x 0, anchors 0.25 and 0.75 span 50 to 150. A sizeAdjust of -20 gives
    // width 80, and pivot 0.5 with no offset puts the left edge at 100 - 40 = 60.
    const Vector2 aMin = parent.Min() + parent.Size() * minAnchor;
    const Vector2 aMax = parent.Min() + parent.Size() * maxAnchor;
    const Vector2 size = (aMax - aMin) + sizeAdjust;
    const Vector2 reference = aMin + (aMax - aMin) * pivot;
    const Vector2 min = reference + offsetFromAnchor - size * pivot;
    return Rect{min.x, min.y, size.x, size.y};
}

Rect UiRect::LocalRect() const {
    Rect r = CanvasRect();
    if (UiRect* p = ParentRect()) {
        const Rect pr = p->CanvasRect();
        r.x -= pr.x;
        r.y -= pr.y;
    }
    return r;
}

Rect UiRect::WorldRect() const {
    const Rect r = CanvasRect();
    const Canvas* c = RootCanvas();
    const float s = c ? c->ScaleFactor() : 1.0f;
    return Rect{r.x * s, r.y * s, r.width * s, r.height * s};
}

void UiRect::StretchToParent() {
    minAnchor = {0.0f, 0.0f};
    maxAnchor = {1.0f, 1.0f};
    offsetFromAnchor = {0.0f, 0.0f};
    sizeAdjust = {0.0f, 0.0f};
}

void UiRect::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect parent{};
    if (UiRect* p = ParentRect()) parent = p->CanvasRect();
    else if (Canvas* c = RootCanvas()) parent = Rect{0, 0, c->CanvasSize().x, c->CanvasSize().y};
    const int axis = horizontal ? 0 : 1;
    // Solves the size formula of CanvasRect for sizeAdjust: a span of 100 and a wanted size of 80
    // store -20. With split anchors the size holds only until the parent is resized.
    const float span = parent.Size()[axis] * (maxAnchor[axis] - minAnchor[axis]);
    sizeAdjust[axis] = size - span;
}

void UiRect::Describe(TypeBuilder<UiRect>& t) {
    t.Field("minAnchor", &UiRect::minAnchor)
        .Field("maxAnchor", &UiRect::maxAnchor)
        .Field("pivot", &UiRect::pivot)
        .Field("offsetFromAnchor", &UiRect::offsetFromAnchor)
        .Field("sizeAdjust", &UiRect::sizeAdjust)
        .Method("StretchToParent", &UiRect::StretchToParent);
}

}  // namespace platform

using platform::UiRect;
TAVREL_REGISTER_COMPONENT(UiRect)
