/*
 * Looks for targets in front of a guard and draws the area it watches. Each Update searches first
 * and draws second, so a sighting hides the cone in the same frame. The search narrows physics
 * candidates by distance, then angle, then line of sight, and records the result in Detect and
 * DetectedTarget. The drawing casts a fan of rays and rebuilds one reused mesh from it. The fan's
 * buffers are made on demand and grow when the angle or resolution asks for more rays.
 */
#include "game/guards/FieldOfView.h"
#include "platform/core/Reflection.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "game/guards/CharacterHealth.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {
const int kScreamState = platform::Animator::NameHash("Scream");
constexpr float kCrossFadeSeconds = 0.1f;
constexpr float kTinyDistance = 1e-5f;
// Cones wider than this many rays are clipped to it (a scene typo must not
// make one guard cost a frame).
constexpr int kMaxRays = 2048;
}  // namespace

void FieldOfView::Start() {
    platform::SceneObject& go = GetSceneObject();
    animator = platform::Ref<platform::Animator>(go.GetComponent<platform::Animator>());
    characterHealth = platform::Ref<CharacterHealth>(go.GetComponent<CharacterHealth>());
    candidates_.reserve(8);
    if (platform::MeshHolder* holder = viewMeshFilter.Get()) {
        holder->useLightProbes = false;
        viewMesh = std::make_shared<platform::DynamicMesh>();
        viewMesh->name = "View Mesh";
        holder->mesh = viewMesh;
        EnsureFan(StepCount() + 1);
    }
}

int FieldOfView::StepCount() const {
    const float steps = viewAngle * meshResolution;
    // Written as a negated test so that NaN from bad settings gives 0 steps along with zero and
    // negative values.
    if (!(steps > 0.0f)) return 0;
    // 90 degrees at 0.5 rays per degree gives 45 steps, which need 46 rays, one at each end. The
    // cap is one below kMaxRays for that extra ray.
    return std::min(platform::RoundToInt(steps), kMaxRays - 1);
}

void FieldOfView::EnsureFan(int rays) {
    if (rays <= 0) return;
    // Buffers only grow; a narrower cone reuses the larger fan.
    if (fan_ && fan_->Capacity() >= rays) return;
    fan_ = std::make_unique<platform::RayFan>(rays);
    // One vertex per ray plus one, and three indices per ray: 46 rays reserve 47 vertices and 138
    // indices.
    if (viewMesh) viewMesh->Reserve(static_cast<std::size_t>(rays) + 1, static_cast<std::size_t>(rays) * 3);
}

platform::Vector3 FieldOfView::DirFromAngel(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += GetTransform().GetEulerAngles().y;
    return platform::HeadingDirection(angleInDegrees);
}

void FieldOfView::Update() {
    FindVisibleTargets();
    DrawFieldOfView();
}

void FieldOfView::FindVisibleTargets() {
    // A dead guard (a takedown's victim lies where he fell) sees nothing:
    // a sighting would cross-fade him from the ground into a scream.
    if (const CharacterHealth* health = characterHealth.Get(); health && health->IsDead) return;
    const platform::Transform& tr = GetTransform();
    const platform::Vector3 origin = tr.GetPosition();
    const platform::Vector3 forward = tr.Forward();
    const std::size_t count = platform::Physics::OverlapSphere(origin, viewRadius, candidates_, targetMask);
    for (std::size_t i = 0; i < count; ++i) {
        platform::Transform& candidate = candidates_[i]->GetTransform();
        const platform::Vector3 to = candidate.GetPosition() - origin;
        const float dst = glm::length(to);
        // A target at the guard's own position has no direction, and dividing by its distance
        // would blow up.
        const platform::Vector3 dir = dst < kTinyDistance ? platform::Vector3(0.0f) : to / dst;
        // Half the angle lies on each side: with 90, a target must be less than 45 degrees off
        // forward, and exactly 45 is outside. The direction keeps its height, so a target far
        // above or below can fall outside too.
        if (!(platform::Angle(forward, dir) < viewAngle * 0.5f)) continue;
        const platform::Vector3 eye = origin + platform::Vector3(0.0f, RayCastOffSet, 0.0f);
        // The ray starts RayCastOffSet above the guard but runs parallel to the line between the
        // two positions, so it passes equally high over the target. Its length stops at the
        // target, so walls behind it do not count.
        if (platform::Physics::Raycast(eye, dir, dst, obstacleMask)) continue;
        // The loop goes on after a sighting, so with several visible targets the last one in the
        // list is kept, not the nearest.
        DetectedTarget = platform::Ref<platform::Transform>(&candidate);
        Detect = true;
        // Scream is latched apart from Detect, so later sightings refresh the target without
        // restarting the animation.
        if (!Scream) {
            if (platform::Animator* a = animator.Get()) a->CrossFadeInFixedTime(kScreamState, kCrossFadeSeconds, -1);
            Scream = true;
        }
    }
}

ViewCastinfo FieldOfView::ViewCast(float globalAngle) {
    ViewCastinfo info;
    const platform::Vector3 origin = GetTransform().GetPosition();
    const platform::Vector3 dir = DirFromAngel(globalAngle, true);
    platform::RayHit hit;
    info.angle = globalAngle;
    if (platform::Physics::Raycast(origin, dir, hit, viewRadius, obstacleMask)) {
        info.hit = true;
        info.point = hit.point;
        info.dst = hit.distance;
    } else {
        // A miss ends at full range, so point and dst are usable whether or not hit is set.
        info.point = origin + dir * viewRadius;
        info.dst = viewRadius;
    }
    return info;
}

void FieldOfView::DrawFieldOfView() {
    platform::MeshHolder* holder = viewMeshFilter.Get();
    if (!holder) return;
    platform::SceneObject& shown = holder->GetSceneObject();
    const CharacterHealth* health = characterHealth.Get();
    // Detect hides the cone whoever set it, and it defaults to true, so a cone shows only where
    // Detect has been set to false.
    if (Detect || (health && health->IsDead)) {
        if (shown.ActiveSelf()) shown.SetActive(false);
        return;
    }
    if (!shown.ActiveSelf()) shown.SetActive(true);

    const int steps = StepCount();
    if (steps <= 0) {
        if (!warnedResolution_) {
            warnedResolution_ = true;
            platform::Log::Warning("FieldOfView on \"" + GetSceneObject().GetName() +
                                   "\": viewAngle × meshResolution gives no rays; no cone is drawn");
        }
        return;
    }
    // Must come before Cast: the settings may have changed since Start, and the fan may not exist
    // yet if they gave no rays then.
    EnsureFan(steps + 1);
    const platform::Transform& tr = GetTransform();
    const float step = viewAngle / static_cast<float>(steps);
    // The sweep is centred on the guard's yaw. At yaw 30 with 90 degrees and 45 steps, rays go
    // from -15 to 75 in steps of 2.
    const float first = tr.GetEulerAngles().y - viewAngle * 0.5f;
    fan_->Cast(tr.GetPosition(), first, step, steps + 1, viewRadius, obstacleMask);
    // The rays are cast in world space, while the mesh hangs under the guard, so the points are
    // brought back into the guard's local space.
    fan_->BuildMesh(glm::inverse(tr.LocalToWorld()));

    holder->GetTransform().SetLocalPosition(platform::Vector3(0.0f, kMeshHeight, 0.0f));
    if (viewMesh && holder->mesh != viewMesh) holder->mesh = viewMesh;
    if (platform::DynamicMesh* mesh = holder->mesh.get()) {
        // Old contents go first, so no triangle of a larger cone is left pointing at vertices that
        // the new one lacks.
        mesh->Clear();
        mesh->SetVertices(fan_->Vertices(), static_cast<std::size_t>(fan_->VertexCount()));
        mesh->SetTriangles(fan_->Indices(), static_cast<std::size_t>(fan_->IndexCount()));
        mesh->RecalculateNormals();
    }
}

void FieldOfView::Describe(platform::TypeBuilder<FieldOfView>& t) {
    t.Field("Detect", &FieldOfView::Detect);
    t.Field("RayCastOffSet", &FieldOfView::RayCastOffSet);
    t.Field("viewRadius", &FieldOfView::viewRadius);
    t.Field("viewAngle", &FieldOfView::viewAngle);
    t.Field("meshResolution", &FieldOfView::meshResolution);
    t.Field("targetMask", &FieldOfView::targetMask);
    t.Field("obstacleMask", &FieldOfView::obstacleMask);
    t.Field("viewMeshFilter", &FieldOfView::viewMeshFilter);
}

}  // namespace game

using game::FieldOfView;
TAVREL_REGISTER_COMPONENT(FieldOfView)
