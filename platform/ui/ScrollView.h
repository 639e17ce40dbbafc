#pragma once
// A scroll view: `content` moves inside `viewport` (this object's rect when
// unset). Normalised position 0..1 per axis: (0, 0) shows the content's
// bottom-left, (1, 1) its top-right; an axis whose content fits is 0.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/UiRect.h"

namespace platform {

class ScrollView : public Component {
public:
    Ref<UiRect> content;
    Ref<UiRect> viewport;
    bool horizontal = true;
    bool vertical = true;
    SceneEvent<> onValueChanged;

    Vector2 GetNormalizedPosition() const;
    // Clamped to 0..1; moves content (offsetFromAnchor) accordingly.
    void SetNormalizedPosition(const Vector2& position);
    float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    static void Describe(TypeBuilder<ScrollView>& t);
};

}  // namespace platform
