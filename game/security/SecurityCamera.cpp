/*
 * Switches a camera to its detected look through an animator bool and the beam's colour. Nothing
 * here switches it back, and repeated detections write the same values again.
 */
#include "game/security/SecurityCamera.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"

namespace game {
namespace {
const int kDetectId = platform::Animator::NameHash("Detect");
}

// May run early from Detect and again as the normal start, so it has to stay repeatable.
void SecurityCamera::Start() { CamAnim = platform::Ref<platform::Animator>(GetSceneObject().GetComponent<platform::Animator>()); }

void SecurityCamera::Detect() {
    // A detection in the frame the camera appeared comes before Start.
    if (!HasStarted()) Start();
    CamAnim->SetBool(kDetectId, true);
    lightBeam->SetColor(DetectColor);
}

// CamAnim is left out because Start fetches it.
void SecurityCamera::Describe(platform::TypeBuilder<SecurityCamera>& t) {
    t.Field("CamView", &SecurityCamera::CamView);
    t.Field("lightBeam", &SecurityCamera::lightBeam);
    t.Field("DetectColor", &SecurityCamera::DetectColor);
    t.Method("Detect", &SecurityCamera::Detect);
}

}  // namespace game

using game::SecurityCamera;
TAVREL_REGISTER_COMPONENT(SecurityCamera)
