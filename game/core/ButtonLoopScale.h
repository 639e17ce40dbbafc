#pragma once
// A looping scale pulse for a button: while enabled, the transform's scale
// runs to scaleAmount on all axes and back (in-out sine, yoyo, without end).
// Disabling kills the pulse where it is, without completing it.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace game {

class ButtonLoopScale : public platform::Component {
public:
    // Uniform scale at the far end of the pulse.
    float scaleAmount = 1.1f;
    // Seconds (scaled time) of one way of the pulse; > 0.
    float duration = 0.5f;

    platform::Tween GetTween() const { return tween; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<ButtonLoopScale>& t);

private:
    platform::Tween tween;
};

}  // namespace game
