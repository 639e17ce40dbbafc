#pragma once
// An agent that finds its way over the navigation mesh of its scene, steered
// by Detour's crowd (paths, corners, avoidance of other agents).
//
// Agents are updated once per frame by the NavigationWorld, in the systems'
// animation step (after Update and resumed routines, before LateUpdate), on
// scaled time: a target set in Update is acted on in the same frame, what the
// agent reports (velocity, remaining distance, status) is fresh for LateUpdate
// and the next Update, and agents stand while the time scale is 0.
//
// The agent's own object follows the agent (movesObject) and turns to its
// heading (turnsObject). Moving that object from outside (a character moved
// by its animation) moves the agent with it along the mesh; a jump of more
// than two metres warps it. A disabled agent leaves the crowd and stands.
//
// Bad input never stops the game: in a scene without navigation data, or
// placed too far from the mesh, the agent stands and says so once; a target
// off the mesh is replaced by the nearest point of the mesh (said once).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavigationMesh.h"

namespace platform {

class NavigationWorld;

class NavigationAgent final : public Component {
public:
    float speed = 3.5f;            // top speed, units per second
    float acceleration = 8.0f;     // units per second squared
    float angularSpeed = 120.0f;   // degrees per second, when turnsObject
    float stoppingDistance = 0.0f; // stands once this close to the target (along the path)
    bool stopped = false;          // stands at once, keeping its target and path
    bool movesObject = true;       // the object's position follows the agent
    bool turnsObject = true;       // the object turns towards the agent's heading

    // Where to go (world). Points off the mesh go to its nearest point.
    void SetTarget(const Vector3& destination);
    void ClearTarget();
    bool HasTarget() const { return hasTarget_; }
    const Vector3& Target() const { return target_; }
    // The target as placed on the mesh (after the next update).
    const Vector3& TargetOnMesh() const { return targetOnMesh_; }

    // Along the path to the target: 0 without a target, infinity without a
    // path (no mesh, invalid target), the straight distance while pending.
    // Exact within the next four corners, straight beyond them.
    float RemainingDistance() const { return remaining_; }
    // The velocity the agent wants this frame (after avoidance), units/s.
    const Vector3& DesiredVelocity() const { return desiredVelocity_; }
    // The velocity it moved with in the last update.
    const Vector3& Velocity() const { return velocity_; }
    NavigationPathStatus PathStatus() const { return status_; }
    bool IsPathPending() const { return status_ == NavigationPathStatus::Pending; }
    // The agent's position on the mesh (differs from its object's when
    // movesObject is false).
    const Vector3& SimulatedPosition() const { return simulated_; }
    bool IsOnMesh() const { return crowdIndex_ >= 0; }

    // Moves the agent (and, with movesObject, its object) at once to the mesh
    // point nearest `position`; keeps the target. False when no mesh is near.
    bool Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<NavigationAgent>& t);

private:
    friend class NavigationWorld;
    NavigationWorld* world_ = nullptr;
    void* navigation_ = nullptr;  // the world's record of the agent's scene
    int crowdIndex_ = -1;
    std::size_t slot_ = 0;        // index in the world's agent list

    Vector3 target_{0.0f};
    Vector3 targetOnMesh_{0.0f};
    bool hasTarget_ = false;
    bool targetDirty_ = false;

    NavigationPathStatus status_ = NavigationPathStatus::None;
    float remaining_ = 0.0f;
    Vector3 desiredVelocity_{0.0f};
    Vector3 velocity_{0.0f};
    Vector3 simulated_{0.0f};
    Vector3 lastWritten_{0.0f};

    float appliedSpeed_ = -1.0f;
    float appliedAcceleration_ = -1.0f;
    bool wasStopped_ = false;
    bool warnedOffMesh_ = false;
    bool warnedTooFar_ = false;
    bool warnedNotPlaced_ = false;
    std::uint64_t placeFailedAt_ = 0;  // Transform::ChangeCount() of the last failed placement
    bool placeFailed_ = false;
};

}  // namespace platform
