#pragma once
// Marks a screen with room for a native ad: enabling the screen shows the MAX
// medium rectangle (and, with banner kind None, the in-house smart banner in
// the banner's place); disabling it hides them and starts the watcher's
// 5-second watch for late in-house views. Nothing happens with ads off.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace ads {

class NativeAdsController : public platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<NativeAdsController>&) {}
};

}  // namespace ads
