#pragma once
// The camera brain: sits on the rendering camera's object and shows the live
// virtual camera (CameraService::ChooseLive: highest priority, ties to the
// most recently enabled, a timeline override first). Whenever the live camera
// changes it blends from the old one to the new one with the first matching
// per-pair rule of `pairBlends`, else with `defaultBlend`; a cut (or a zero
// duration) switches at once, and so does the very first camera.
//
// Updated by CameraService after LateUpdate (frame step 8). During a blend
// both cameras keep updating; the frame of the change shows the outgoing pose
// (progress 0), each later frame advances the blend by the frame time (scaled
// unless `ignoreTimeScale`). A change during a blend starts the new blend from
// the pose shown at that moment. Positions and lenses are interpolated
// linearly by the blend's weight, rotations spherically.
//
// With no live virtual camera the rendering camera is left where it is.
#include <cstdint>
#include <vector>

#include "platform/camera/CameraBlend.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace platform {

class Camera;

struct CameraBlendState {
    bool active = false;
    // The outgoing camera; nullptr when the blend starts from a frozen pose
    // (a change during a blend, or an outgoing camera that was destroyed).
    VirtualCamera* from = nullptr;
    VirtualCamera* to = nullptr;
    float elapsed = 0.0f;   // seconds
    float duration = 0.0f;  // seconds
    float progress = 0.0f;  // elapsed / duration, 0..1
    float weight = 0.0f;    // of `to`, from the blend's curve
};

class CameraBrain final : public Component {
public:
    CameraBlend defaultBlend{BlendStyle::EaseInOut, 2.0f};
    std::vector<BlendPairRule> pairBlends;
    bool ignoreTimeScale = false;

    static void Describe(TypeBuilder<CameraBrain>& t);

    VirtualCamera* LiveCamera() const { return live_.Get(); }
    CameraBlendState ActiveBlend() const;
    bool IsBlending() const { return blending_; }
    // The pose shown at the latest update.
    const CameraPose& Output() const { return output_; }
    void SetDefaultBlend(const CameraBlend& blend) { defaultBlend = blend; }
    // The blend a change from `from` to `to` would use.
    const CameraBlend& BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;

    // One update (CameraService calls it); `pass` as in VirtualCamera::UpdateCamera.
    void UpdateBrain(float deltaTime, float unscaledDeltaTime, std::uint64_t pass);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    Ref<Camera> camera_;
    CameraPose fromPose_;
    CameraPose output_;
    CameraBlend blend_;
    float elapsed_ = 0.0f;
    bool blending_ = false;
    bool hasOutput_ = false;
};

}  // namespace platform
