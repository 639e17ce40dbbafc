/*
 * Resizes the UiRect on the same scene object so that width divided by height matches a ratio.
 * Both setters store their value and go straight to Apply, which the component callbacks call too,
 * so Apply has to give the same result when repeated. The two control modes derive one side from
 * the other; the two parent modes compute a size from the parent and overwrite the anchors, the
 * offset and the size adjustment.
 */
#include "platform/ui/RatioFitter.h"
#include "platform/core/Reflection.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace platform {

void RatioFitter::SetAspectRatio(float ratio) {
    aspectRatio = ratio;
    Apply();
}

void RatioFitter::SetAspectMode(AspectMode mode) {
    aspectMode = mode;
    Apply();
}

void RatioFitter::Apply() {
    // The negated comparison rejects a NaN ratio along with zero and negative ones, before the
    // ratio can be used as a divisor.
    if (aspectMode == AspectMode::None || !(aspectRatio > 0.0f)) return;
    UiRect* rt = GetSceneObject().GetComponent<UiRect>();
    if (!rt) return;
    const Rect own = rt->CanvasRect();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(false, own.width / aspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(true, own.height * aspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // The root canvas stands in when there is no parent rect. With neither, the size stays
            // zero and the rect is left untouched.
            Vector2 parent{0.0f, 0.0f};
            if (UiRect* p = rt->ParentRect()) parent = p->CanvasRect().Size();
            else if (Canvas* c = rt->RootCanvas()) parent = c->CanvasSize();
            if (parent.x <= 0.0f || parent.y <= 0.0f) return;
            const bool fit = aspectMode == AspectMode::FitInParent;
            Vector2 size{parent.x, parent.x / aspectRatio};
            // The first try takes the parent's full width. In a 200 by 100 parent with ratio 1
            // that is 200 by 200: fitting finds it too tall and switches to 100 by 100, while
            // enveloping keeps it.
            if ((fit && size.y > parent.y) || (!fit && size.y < parent.y)) size = {parent.y * aspectRatio, parent.y};
            // Centred in the parent, anchors spanning it.
            rt->minAnchor = {0.0f, 0.0f};
            rt->maxAnchor = {1.0f, 1.0f};
            rt->offsetFromAnchor = {0.0f, 0.0f};
            // The size is stored relative to the spanned parent: 100 by 100 inside 200 by 100
            // becomes (-100, 0).
            rt->sizeAdjust = size - parent;
            break;
        }
        case AspectMode::None:
            break;
    }
}

void RatioFitter::Describe(TypeBuilder<RatioFitter>& t) {
    t.Field("aspectMode", &RatioFitter::aspectMode)
        .Field("aspectRatio", &RatioFitter::aspectRatio)
        .Method("SetAspectRatio", &RatioFitter::SetAspectRatio);
}

}  // namespace platform

using platform::AspectMode;
using platform::RatioFitter;
TAVREL_REGISTER_ENUM(AspectMode, {{"None", AspectMode::None},
                                  {"WidthControlsHeight", AspectMode::WidthControlsHeight},
                                  {"HeightControlsWidth", AspectMode::HeightControlsWidth},
                                  {"FitInParent", AspectMode::FitInParent},
                                  {"EnvelopeParent", AspectMode::EnvelopeParent}})
TAVREL_REGISTER_COMPONENT(RatioFitter)
