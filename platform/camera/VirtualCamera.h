#pragma once
// A virtual camera: a candidate pose for the rendering camera. The camera
// brain shows the enabled virtual camera of highest `priority` (ties: the
// most recently enabled) and blends between them (see CameraBrain).
//
// Pose, each update (only the live camera and a blend's outgoing camera are
// updated; a camera that goes live from standby starts at its target pose):
//   1. the desired position: follow target's position + `targetOffset`
//      (world axes), or this object's own position without a follow target;
//      subclasses (OrbitCamera) compute their own;
//   2. damping: the step from the previous position to the desired one is
//      taken in the camera's own axes (x right, y up, z forward) and each axis
//      closes 99 % of its gap in `damping` seconds, exponentially, so the
//      result does not depend on the frame rate; 0 follows at once;
//   3. walls (when `avoidWalls`): a sphere of `wallRadius` is cast from the
//      look-at target (else the follow target) towards the camera on
//      `wallLayers` (triggers ignored); a hit pulls the camera in front of it
//      at once, and when the way clears it goes back out with its own
//      `wallReturnDamping` (seconds for 99 %), never closer than
//      `wallMinimumDistance` to the target;
//   4. the rotation looks at the look-at target (damped by `lookDamping`
//      seconds), or is this object's own rotation without one.
// The result is written to this object's transform too.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

struct CameraLens {
    float verticalFov = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    static void Describe(TypeBuilder<CameraLens>& t);
    static CameraLens Lerp(const CameraLens& a, const CameraLens& b, float t);
};

struct CameraPose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    CameraLens lens;
};

// Fraction of the remaining gap closed in `deltaTime` when 99 % closes in
// `dampTime` seconds (1 for no damping): 1 - 0.01^(deltaTime / dampTime).
float DampFraction(float dampTime, float deltaTime);

class VirtualCamera : public Component {
public:
    // --- scene fields
    int priority = 10;
    Ref<Transform> followTarget;
    Ref<Transform> lookTarget;
    Vector3 targetOffset{0.0f, 2.0f, -4.0f};
    Vector3 damping{0.0f};  // seconds per camera axis (right, up, forward)
    float lookDamping = 0.0f;
    CameraLens lens;
    bool avoidWalls = false;
    LayerMask wallLayers{~(1u << 2)};
    float wallRadius = 0.2f;
    float wallMinimumDistance = 0.3f;
    float wallReturnDamping = 0.4f;

    static void Describe(TypeBuilder<VirtualCamera>& t);

    // Larger stamps were enabled later (ties of priority go to the larger).
    std::uint64_t ActivationStamp() const { return activationStamp_; }
    // The pose of the latest update.
    const CameraPose& Pose() const { return pose_; }
    // Advances the pose by `deltaTime` seconds; a second call with the same
    // `pass` (the service's update count) does nothing, so two brains showing
    // one camera do not advance it twice. A camera not updated in the
    // previous pass starts at its target pose.
    void UpdateCamera(float deltaTime, std::uint64_t pass);
    // The next update starts at the target pose (no damping from the old one).
    void ResetDamping() { hasPose_ = false; }
    // How far the wall pull-in currently holds the camera in (units).
    float WallPull() const { return wallPull_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The position before damping and walls; `deltaTime` lets subclasses
    // advance their own state (axes).
    virtual Vector3 DesiredPosition(float deltaTime);
    // The point the wall cast starts from: the look-at target, else the
    // follow target; `found` false when neither is set.
    Vector3 TargetPoint(bool& found) const;
    // The point the camera turns to; false to keep this object's rotation.
    virtual bool LookPoint(Vector3& point) const;

private:
    friend class CameraService;
    CameraPose pose_;
    bool hasPose_ = false;
    float wallPull_ = 0.0f;
    std::uint64_t lastPass_ = 0;
    std::uint64_t activationStamp_ = 0;
};

}  // namespace platform
