#pragma once
// A security camera. Detect() (bound to the camera's view trigger or any
// scene event) sets the animation parameter "Detect" and turns the beam to
// DetectColor. Switching cameras off is SecurityHandler's job: it hides the
// view and the beam and leaves the animation as it is.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/effects/LightBeam.h"
#include "platform/math/Color.h"

namespace game {

class SecurityCamera : public platform::Component {
public:
    platform::Ref<platform::SceneObject> CamView;  // view volume or view effect
    platform::Ref<platform::LightBeam> lightBeam;
    platform::Color DetectColor = platform::Color::Red();
    // This object's animator, fetched when the camera first runs.
    platform::Ref<platform::Animator> CamAnim;

    void Detect();

    void Start() override;

    static void Describe(platform::TypeBuilder<SecurityCamera>& t);
};

}  // namespace game
