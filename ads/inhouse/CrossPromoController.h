#pragma once
// An in-house promotion slot — LEAST SHAPE. Only the visible state the facade
// reads and the show and hide operations it reaches through the slot registry
// exist here: ShowAd switches PromoWindow on and sets IsShowing, HideInhouseAd
// takes both back. Descriptor download, pictures, videos and rotation come
// with the cross-promotion work item, which replaces this file.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/math/Math.h"

namespace ads {

class CrossPromoController : public platform::Component {
public:
    // The slot's view (scene object); may be unset.
    platform::Ref<platform::SceneObject> PromoWindow;
    // An app is on screen.
    bool IsShowing = false;

    virtual void ShowAd();
    virtual void HideInhouseAd();

    static void Describe(platform::TypeBuilder<CrossPromoController>& t);
};

}  // namespace ads
