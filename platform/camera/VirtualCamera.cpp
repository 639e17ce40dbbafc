/*
 * Works out a camera's pose for one update and carries it over to the next. UpdateCamera takes a
 * raw position from DesiredPosition, damps it against the previous pose, pulls it in front of
 * walls and then turns it towards LookPoint; the order matters because each step starts from the
 * result before it. pose_ and wallPull_ are the memory between updates, and hasPose_ and lastPass_
 * decide whether that memory still counts. The transform is both output and input: without
 * targets, position and rotation are read back from it.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraService.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace platform {

void CameraLens::Describe(TypeBuilder<CameraLens>& t) {
    t.Field("verticalFov", &CameraLens::verticalFov)
        .Field("nearPlane", &CameraLens::nearPlane)
        .Field("farPlane", &CameraLens::farPlane);
}
TAVREL_REGISTER_RECORD(CameraLens)

CameraLens CameraLens::Lerp(const CameraLens& a, const CameraLens& b, float t) {
    CameraLens r;
    r.verticalFov = LerpUnclamped(a.verticalFov, b.verticalFov, t);
    r.nearPlane = LerpUnclamped(a.nearPlane, b.nearPlane, t);
    r.farPlane = LerpUnclamped(a.farPlane, b.farPlane, t);
    return r;
}

// Equal total time closes an equal share however it is split. With dampTime 1, a step of 0.5 gives
// 1 - e^-2.303 = 0.9; two such steps leave 0.1 × 0.1 = 1 % of the gap, the same as one step of 1.
float DampFraction(float dampTime, float deltaTime) {
    // Tested before dampTime, so a zero time step holds the pose even without damping. The negated
    // comparison catches NaN too.
    if (!(deltaTime > 0.0f)) return 0.0f;
    if (!(dampTime > 0.0f) || !std::isfinite(dampTime)) return 1.0f;
    // ln(0.01) = -4.60517: 99 % of the gap closes in dampTime.
    return 1.0f - std::exp(-4.605170186f * deltaTime / dampTime);
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::priority)
        .Field("followTarget", &VirtualCamera::followTarget)
        .Field("lookTarget", &VirtualCamera::lookTarget)
        .Field("targetOffset", &VirtualCamera::targetOffset)
        .Field("damping", &VirtualCamera::damping)
        .Field("lookDamping", &VirtualCamera::lookDamping)
        .Field("lens", &VirtualCamera::lens)
        .Field("avoidWalls", &VirtualCamera::avoidWalls)
        .Field("wallLayers", &VirtualCamera::wallLayers)
        .Field("wallRadius", &VirtualCamera::wallRadius)
        .Field("wallMinimumDistance", &VirtualCamera::wallMinimumDistance)
        .Field("wallReturnDamping", &VirtualCamera::wallReturnDamping);
}
TAVREL_REGISTER_COMPONENT(VirtualCamera)

void VirtualCamera::OnEnable() {
    CameraService& s = CameraService::Of(Engine::Current());
    s.Register(*this);
    // A camera that was off starts again at its target pose.
    hasPose_ = false;
}

void VirtualCamera::OnDisable() {
    if (CameraService* s = CameraService::Current()) s->Unregister(*this);
}

Vector3 VirtualCamera::DesiredPosition(float) {
    if (Transform* f = followTarget.Get()) return f->GetPosition() + targetOffset;
    return GetTransform().GetPosition();
}

Vector3 VirtualCamera::TargetPoint(bool& found) const {
    found = true;
    if (Transform* l = lookTarget.Get()) return l->GetPosition();
    if (Transform* f = followTarget.Get()) return f->GetPosition();
    found = false;
    return Vector3(0.0f);
}

// Unlike TargetPoint there is no fallback to the follow target: a camera with only that one can
// avoid walls but keeps its own rotation.
bool VirtualCamera::LookPoint(Vector3& point) const {
    if (Transform* l = lookTarget.Get()) {
        point = l->GetPosition();
        return true;
    }
    return false;
}

void VirtualCamera::UpdateCamera(float deltaTime, std::uint64_t pass) {
    // Pass 0 skips both this check and the standby check below, so such calls advance the pose
    // every time.
    if (pass != 0 && pass == lastPass_) return;
    // A camera that was not updated in the previous pass was on standby: it
    // starts at its target pose instead of damping from a stale one.
    const bool snap = !hasPose_ || (pass != 0 && lastPass_ + 1 != pass);
    // Stored only after snap has compared the old value. After pass 7, pass 8 goes on damping
    // while pass 9 snaps.
    lastPass_ = pass;
    const Vector3 desired = DesiredPosition(deltaTime);

    // 2. Damping in the camera's own axes (those of its previous rotation).
    Vector3 position = desired;
    if (!snap) {
        const Quaternion frame = pose_.rotation;
        // The inverse turns the world gap into camera axes so each can close at its own rate. A
        // gap of (2, 1, 4) with fractions (0.5, 1, 1) closes (1, 1, 4), which is then turned back.
        const Vector3 gap = glm::inverse(frame) * (desired - pose_.position);
        const Vector3 closed(gap.x * DampFraction(damping.x, deltaTime), gap.y * DampFraction(damping.y, deltaTime),
                             gap.z * DampFraction(damping.z, deltaTime));
        position = pose_.position + frame * closed;
    }

    // 3. Walls between the target and the camera.
    bool hasTarget = false;
    const Vector3 target = TargetPoint(hasTarget);
    if (avoidWalls && hasTarget) {
        const Vector3 toCamera = position - target;
        const float distance = glm::length(toCamera);
        float needed = 0.0f;
        // A shorter distance gives no usable direction to divide out or cast along.
        if (distance > 1e-4f) {
            const Vector3 dir = toCamera / distance;
            RayHit hit;
            if (Physics::SphereCast(target, wallRadius, dir, hit, distance, wallLayers, TriggerQuery::Ignore)) {
                // The minimum is itself capped at distance, so it cannot push the camera outwards.
                // At distance 4 and minimum 0.3, a hit at 1.5 needs a pull of 2.5, and a hit at
                // 0.1 needs 3.7.
                const float allowed = std::max(hit.distance, std::min(wallMinimumDistance, distance));
                needed = std::max(0.0f, distance - allowed);
            }
            if (snap || needed >= wallPull_) wallPull_ = needed;
            else wallPull_ += (needed - wallPull_) * DampFraction(wallReturnDamping, deltaTime);
            // The eased pull may date from a longer distance; uncapped, it would carry the camera
            // through the target to its far side.
            wallPull_ = std::min(wallPull_, distance);
            position = target + dir * (distance - wallPull_);
        } else {
            wallPull_ = 0.0f;
        }
    } else {
        wallPull_ = 0.0f;
    }

    // 4. Rotation.
    Quaternion rotation = GetTransform().GetRotation();
    if (Vector3 look; LookPoint(look)) {
        const Vector3 dir = look - position;
        // With the camera practically on the look point there is no direction, so the transform's
        // own rotation stays the goal.
        if (glm::dot(dir, dir) > 1e-10f) rotation = LookRotation(dir, kVectorUp);
        if (!snap) rotation = Slerp(pose_.rotation, rotation, DampFraction(lookDamping, deltaTime));
    }

    pose_.position = position;
    pose_.rotation = rotation;
    pose_.lens = lens;
    hasPose_ = true;
    GetTransform().SetPositionAndRotation(position, rotation);
}

}  // namespace platform
