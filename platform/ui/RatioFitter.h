#pragma once
// Keeps its UiRect at `aspectRatio` (width / height, > 0). Applied
// when enabled, when the ratio or mode is set, and after each frame's updates
// (LateUpdate; plain arithmetic, no allocation).
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };

class RatioFitter : public Component {
public:
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;

    void SetAspectRatio(float ratio);
    void SetAspectMode(AspectMode mode);
    // Applies the ratio now.
    void Apply();

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

    static void Describe(TypeBuilder<RatioFitter>& t);
};

}  // namespace platform
