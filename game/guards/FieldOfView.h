#pragma once
// A guard's sight: a horizontal sector of viewAngle degrees and viewRadius
// metres in front of it. Each frame it looks for targets inside the sector
// with a clear line of sight; the first sighting makes the guard scream and
// sets Detect for good. While nothing is detected it draws the sector as a
// fan of rays clipped at the first obstacle, in a mesh hung under the guard
// (only when viewMeshFilter is set).
#include <memory>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Transform.h"
#include "platform/effects/MeshHolder.h"
#include "platform/math/Math.h"
#include "platform/physics/RayFan.h"

namespace platform {
class Collider;
}

namespace game {

class CharacterHealth;

// One cone ray's result.
struct ViewCastinfo {
    bool hit = false;
    platform::Vector3 point{0.0f};
    float dst = 0.0f;
    float angle = 0.0f;  // world heading, degrees
};

class FieldOfView : public platform::Component {
public:
    static constexpr float kMeshHeight = 0.35f;  // the cone mesh floats this high over the guard's feet

    bool Detect = true;
    platform::Ref<platform::Transform> DetectedTarget;
    float RayCastOffSet = 2.0f;
    float viewRadius = 10.0f;
    float viewAngle = 90.0f;
    float meshResolution = 0.5f;  // rays per degree
    platform::LayerMask targetMask;
    platform::LayerMask obstacleMask;
    platform::Ref<platform::MeshHolder> viewMeshFilter;
    bool Scream = false;
    std::shared_ptr<platform::DynamicMesh> viewMesh;
    platform::Ref<platform::Animator> animator;
    platform::Ref<CharacterHealth> characterHealth;

    // Direction of heading `angleInDegrees` (the guard's yaw added unless global).
    platform::Vector3 DirFromAngel(float angleInDegrees, bool angleIsGlobal) const;
    // One cone ray at world heading `globalAngle`.
    ViewCastinfo ViewCast(float globalAngle);
    // Steps of the cone: viewAngle × meshResolution, halves to even.
    int StepCount() const;

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder<FieldOfView>& t);

    // The last cone cast (for tests and the renderer).
    const platform::RayFan* Fan() const { return fan_.get(); }

private:
    void FindVisibleTargets();
    void DrawFieldOfView();
    void EnsureFan(int rays);

    std::vector<platform::Collider*> candidates_;
    std::unique_ptr<platform::RayFan> fan_;
    bool warnedResolution_ = false;
};

}  // namespace game
