#pragma once
// Scene queries over the current engine's physics world: rays, sphere casts,
// sphere and box overlaps, by layer mask and trigger treatment. Queries see
// every enabled collider of active objects as it stands at the call, moves
// made this frame included. Without a world (no collider ever enabled) they
// find nothing. Main thread only.
#include <cstddef>
#include <vector>

#include "platform/core/ProjectSettings.h"
#include "platform/math/Math.h"

namespace platform {

class Collider;
class PhysicsBody;
class Transform;

// Whether queries report trigger colliders.
enum class TriggerQuery {
    UseGlobal = 0,  // the project setting "queriesHitTriggers" (default: yes)
    Ignore = 1,
    Collide = 2,
};

struct RayHit {
    Vector3 point{0.0f};   // world
    Vector3 normal{0.0f};  // unit surface normal at the point
    float distance = 0.0f;  // from the origin along the direction, units
    Collider* collider = nullptr;
    // The hit body's transform when the collider belongs to one, else the
    // collider's.
    Transform* transform = nullptr;
    PhysicsBody* rigidbody = nullptr;
};

class Physics {
public:
    // Every layer but "Ignore Raycast" (layer 2): the default of the cast queries.
    static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};
    static constexpr LayerMask kAllLayers{0xFFFFFFFFu};

    // The nearest hit along the ray within maxDistance (units; infinity for
    // no limit). A zero direction finds nothing; a ray that starts inside a
    // convex shape does not hit that shape.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit,
                        float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                        TriggerQuery triggers = TriggerQuery::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        LayerMask layerMask = kDefaultRaycastLayers,
                        TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              LayerMask layerMask = kDefaultRaycastLayers,
                                              TriggerQuery triggers = TriggerQuery::UseGlobal);
    // The same into `results` (cleared first; its capacity is reused). Returns the count.
    static std::size_t RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RayHit>& results,
                                  float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                                  TriggerQuery triggers = TriggerQuery::UseGlobal);
    // From start to end; the hit nearest to start.
    static bool Linecast(const Vector3& start, const Vector3& end, RayHit& hit,
                         LayerMask layerMask = kDefaultRaycastLayers,
                         TriggerQuery triggers = TriggerQuery::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask = kDefaultRaycastLayers,
                         TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Sweeps a sphere of `radius` from origin along direction. `distance` is
    // how far the sphere's centre travelled; `point` is on the hit surface.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                           float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                           TriggerQuery triggers = TriggerQuery::UseGlobal);

    // Colliders touching or inside the sphere / box (each collider once).
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask = kAllLayers,
                                                TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::size_t OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                                     LayerMask layerMask = kAllLayers,
                                     TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation = kQuaternionIdentity,
                                             LayerMask layerMask = kAllLayers,
                                             TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                  const Quaternion& rotation = kQuaternionIdentity, LayerMask layerMask = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Colliders whose bounds (axis-aligned, with the physics margin) overlap
    // the axis-aligned box around `center`: a superset of what the box
    // touches, found from the bounds alone without testing shapes, for
    // callers that test candidates themselves (a fan of rays). Colliders of a
    // body are listed when the body's bounds overlap. Into `results` (cleared
    // first; its capacity is reused). Returns the count.
    static std::size_t CollidersInBounds(const Vector3& center, const Vector3& halfExtents,
                                         std::vector<Collider*>& results, LayerMask layerMask = kAllLayers,
                                         TriggerQuery triggers = TriggerQuery::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, LayerMask layerMask = kAllLayers,
                            TriggerQuery triggers = TriggerQuery::UseGlobal);

    // Units per second squared; the project setting physics.gravity at start.
    static Vector3 GetGravity();
    static void SetGravity(const Vector3& gravity);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Bodies and triggers on these two layers stop touching each other
    // (pairs already touching keep going until they separate).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Brings the world up to date with transforms and collider fields now.
    static void SyncTransforms();
};

}  // namespace platform
