/*
 * Converts between where the content rectangle sits against its view and a position of 0 to 1 per
 * axis. Reading and writing both start from Spans, which fetches the two canvas rectangles, and
 * both work with the room, meaning content size minus view size. Writing shifts anchoredPosition
 * by the difference still to cover and raises onValueChanged once if an axis moved.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace platform {

namespace {
struct Span {
    Rect view;
    Rect content;
};
// Uses this object's own rect when no viewport is set. Returns false without filling `out` when
// the content or a view is missing.
bool Spans(const ScrollRect& s, Span& out) {
    RectTransform* content = s.content.Get();
    RectTransform* view = s.viewport.Get();
    if (!view) view = s.GetGameObject().GetComponent<RectTransform>();
    if (!content || !view) return false;
    out.view = view->CanvasRect();
    out.content = content->CanvasRect();
    return true;
}
}  // namespace

Vector2 ScrollRect::GetNormalizedPosition() const {
    Span sp;
    if (!Spans(*this, sp)) return {0.0f, 0.0f};
    Vector2 out{0.0f, 0.0f};
    for (int a = 0; a < 2; ++a) {
        const float room = sp.content.Size()[a] - sp.view.Size()[a];
        // Content no larger than the view has nowhere to scroll; skipping it leaves 0 and avoids
        // dividing by zero.
        if (room <= 0.0f) continue;
        // With content 300 wide, a view 100 wide and the content's left edge 50 left of the
        // view's, this gives 50 / 200 = 0.25.
        out[a] = std::clamp((sp.view.Min()[a] - sp.content.Min()[a]) / room, 0.0f, 1.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    Span sp;
    if (!Spans(*this, sp)) return;
    RectTransform& c = *content;
    bool moved = false;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        const float room = sp.content.Size()[a] - sp.view.Size()[a];
        // Content that fits gets t = 0, which lines its min edge up with the view's.
        const float t = room > 0.0f ? std::clamp(position[a], 0.0f, 1.0f) : 0.0f;
        // Content min edge should sit at view min - t * room.
        const float wanted = sp.view.Min()[a] - t * std::max(room, 0.0f);
        const float delta = wanted - sp.content.Min()[a];
        if (delta != 0.0f) {
            c.anchoredPosition[a] += delta;
            moved = true;
        }
    }
    // One event covers both axes, and a call that changes nothing stays silent.
    if (moved) onValueChanged.Invoke();
}

// Passes the current y back in, so that only x is meant to change.
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, GetNormalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({GetNormalizedPosition().x, y});
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("onValueChanged", &ScrollRect::onValueChanged)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

}  // namespace platform

using platform::ScrollRect;
TAVREL_REGISTER_COMPONENT(ScrollRect)
