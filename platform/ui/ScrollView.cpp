/*
 * Maps the offset between content and viewport to a position of 0 to 1 per axis, and back. Spans
 * supplies both rectangles in canvas coordinates, and the getter and setter share the same measure
 * of room, content size minus view size. The setter turns a position into a wanted min edge, adds
 * the difference to offsetFromAnchor and then notifies listeners. The single-axis setters read the
 * other axis first and pass it through.
 */
#include "platform/ui/ScrollView.h"
#include "platform/core/Reflection.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace platform {

namespace {
struct Span {
    Rect view;
    Rect content;
};
// An unset viewport is replaced by the UiRect on this object. On false, `out` has not been
// written, so callers must return before using it.
bool Spans(const ScrollView& s, Span& out) {
    UiRect* content = s.content.Get();
    UiRect* view = s.viewport.Get();
    if (!view) view = s.GetSceneObject().GetComponent<UiRect>();
    if (!content || !view) return false;
    out.view = view->CanvasRect();
    out.content = content->CanvasRect();
    return true;
}
}  // namespace

Vector2 ScrollView::GetNormalizedPosition() const {
    Span sp;
    if (!Spans(*this, sp)) return {0.0f, 0.0f};
    Vector2 out{0.0f, 0.0f};
    for (int a = 0; a < 2; ++a) {
        const float room = sp.content.Size()[a] - sp.view.Size()[a];
        // Without this skip, content exactly as large as the view would divide by zero.
        if (room <= 0.0f) continue;
        // Content 500 tall in a view 100 tall has 400 of room; a content bottom 300 below the
        // view's bottom gives 0.75.
        out[a] = std::clamp((sp.view.Min()[a] - sp.content.Min()[a]) / room, 0.0f, 1.0f);
    }
    return out;
}

void ScrollView::SetNormalizedPosition(const Vector2& position) {
    Span sp;
    if (!Spans(*this, sp)) return;
    UiRect& c = *content;
    bool moved = false;
    for (int a = 0; a < 2; ++a) {
        // An axis switched off for scrolling keeps its place whatever position is asked for.
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        const float room = sp.content.Size()[a] - sp.view.Size()[a];
        const float t = room > 0.0f ? std::clamp(position[a], 0.0f, 1.0f) : 0.0f;
        // Content min edge should sit at view min - t * room.
        const float wanted = sp.view.Min()[a] - t * std::max(room, 0.0f);
        // For that same content and a view bottom at 0, asking for 0.5 wants the min edge at -200;
        // from -300 the delta is +100.
        const float delta = wanted - sp.content.Min()[a];
        if (delta != 0.0f) {
            c.offsetFromAnchor[a] += delta;
            moved = true;
        }
    }
    // Raised after both axes are updated, so listeners do not see a half-applied move.
    if (moved) onValueChanged.Invoke();
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, GetNormalizedPosition().y});
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({GetNormalizedPosition().x, y});
}

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
    t.Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("onValueChanged", &ScrollView::onValueChanged)
        .Method("SetHorizontalNormalizedPosition", &ScrollView::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollView::SetVerticalNormalizedPosition);
}

}  // namespace platform

using platform::ScrollView;
TAVREL_REGISTER_COMPONENT(ScrollView)
